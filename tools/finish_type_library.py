#!/usr/bin/env python3
"""finish_type_library.py INPUT OUTPUT: adds to widl's type library what no IDL can make it write.

  - The enumerations come after the other types; widl lists each where it is first used.
  - Every type has the library's version; widl gives a dispinterface none.
  - Each constant has its own name as its help string.

The file is a header, one offset for each type, a directory of segments, the segments, and then each type's
block of members. It is taken apart, changed, and put together in the same layout. Numbers are little-endian.
"""
import struct
import sys
from dataclasses import dataclass
from pathlib import Path

MAGIC = b"MSFT\x02\x00\x01\x00"
NONE = -1

# Each record's size, and the places of the fields that matter here. They have 32 bits, unless marked.
HEADER_SIZE, HEADER_VERSION, HEADER_TYPE_COUNT = 0x54, 0x18, 0x20
DIRECTORY_ENTRY_SIZE, SEGMENT_START, SEGMENT_LENGTH = 16, 0, 4
TYPE_SIZE, TYPE_KIND, TYPE_MEMBERS_START, TYPE_VERSION, TYPE_BASE = 100, 0, 4, 56, 84
TYPE_INDEX, TYPE_FUNCTION_COUNT, TYPE_VARIABLE_COUNT = 2, 24, 26  # 16 bits
REFERENCE_SIZE, REFERENCE_TYPE = 16, 0
GUID_SIZE, GUID_TYPE = 24, 16
NAME_TYPE, NAME_LENGTH, NAME_TEXT = 0, 8, 12  # the length has 8 bits
DESCRIPTION_SIZE, DESCRIPTION_VT, DESCRIPTION_TYPE = 8, 0, 4  # the VT has 16 bits
CONSTANT_SIZE, CONSTANT_OWN_SIZE = 20, 0  # 16 bits
# A block of members is the length of its records, the records, and then one array of each of these.
MEMBER_IDS, MEMBER_NAMES, MEMBER_RECORD_STARTS = MEMBER_ARRAYS = range(3)

# The segments, by their place in the directory.
SEGMENT_COUNT, TYPES, REFERENCES, GUIDS, NAMES, STRINGS, DESCRIPTIONS = 15, 0, 3, 5, 7, 8, 9

TKIND_ENUM, TKIND_DISPATCH, TKIND_COCLASS, TKIND_MASK = 0, 4, 5, 0xF
VT_USERDEFINED = 29
INT, WORD, BYTE = "<i", "<H", "<B"


class Unexpected(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Unexpected(f"expected {what}")


def get(data, at, form=INT):
    expect(0 <= at <= len(data) - struct.calcsize(form), "every offset to lie inside what it points into")
    return struct.unpack_from(form, data, at)[0]


def put(data, at, value, form=INT):
    struct.pack_into(form, data, at, value)


def ints(values):
    return b"".join(struct.pack(INT, value) for value in values)


def aligned(size):
    return size + -size % 4


def is_local(reference):
    """A type of this library is referred to by the offset of its record; an imported one has low bits set."""
    return reference >= 0 and reference % 4 == 0


@dataclass
class Type:
    record: bytearray
    members: bytes

    @property
    def kind(self):
        return get(self.record, TYPE_KIND) & TKIND_MASK


class Library:
    def __init__(self, data):
        expect(data.startswith(MAGIC), "a type library in the MSFT format")
        count = get(data, HEADER_TYPE_COUNT)
        directory = HEADER_SIZE + 4 * count
        self.header = data[:HEADER_SIZE]
        self.directory = bytearray(data[directory:directory + SEGMENT_COUNT * DIRECTORY_ENTRY_SIZE])

        # Only those that are present, in the order in which the file has them.
        self.segments = {}
        for number in sorted(range(SEGMENT_COUNT), key=lambda number: self.entry(number, SEGMENT_START)):
            start = self.entry(number, SEGMENT_START)
            if start != NONE:
                self.segments[number] = bytearray(data[start:start + self.entry(number, SEGMENT_LENGTH)])
        expect(self.segments.keys() >= {TYPES, REFERENCES, GUIDS, NAMES, STRINGS, DESCRIPTIONS},
               "segments of types, references, identifiers, names, strings and type descriptions")
        expect(len(self.segments[TYPES]) == count * TYPE_SIZE, "one record for each type")

        self.types = []
        for at in range(0, count * TYPE_SIZE, TYPE_SIZE):
            record = self.segments[TYPES][at:at + TYPE_SIZE]
            members = get(record, TYPE_FUNCTION_COUNT, WORD) + get(record, TYPE_VARIABLE_COUNT, WORD)
            start = get(record, TYPE_MEMBERS_START)
            length = 4 + get(data, start) + 4 * len(MEMBER_ARRAYS) * members if members else 0
            self.types.append(Type(record, data[start:start + length]))
        expect(self.to_bytes() == data, "the layout that widl writes, with no gap and nothing appended")

    def entry(self, segment, field):
        return get(self.directory, segment * DIRECTORY_ENTRY_SIZE + field)

    def to_bytes(self):
        head = self.header + ints(index * TYPE_SIZE for index in range(len(self.types)))
        at = len(head) + len(self.directory)
        for number, segment in self.segments.items():
            put(self.directory, number * DIRECTORY_ENTRY_SIZE + SEGMENT_START, at)
            put(self.directory, number * DIRECTORY_ENTRY_SIZE + SEGMENT_LENGTH, len(segment))
            at += len(segment)
        for index, each in enumerate(self.types):
            put(each.record, TYPE_INDEX, index, WORD)
            put(each.record, TYPE_MEMBERS_START, at)
            at += len(each.members)
        self.segments[TYPES] = b"".join(each.record for each in self.types)
        return b"".join([head, self.directory, *self.segments.values(), *(each.members for each in self.types)])

    def names(self):
        """Each name by its offset."""
        segment, names, at = self.segments[NAMES], {}, 0
        while at < len(segment):
            names[at] = bytes(segment[at + NAME_TEXT:][:get(segment, at + NAME_LENGTH, BYTE)])
            at += NAME_TEXT + aligned(len(names[at]))
        expect(at == len(segment), "the last name to end with its segment")
        return names

    def add_string(self, text):
        """Answers its offset."""
        at, entry = len(self.segments[STRINGS]), struct.pack(WORD, len(text)) + text
        self.segments[STRINGS] += entry.ljust(max(8, aligned(len(entry))), b"W")
        return at

    def type_references(self):
        """Every field that may refer to a type, as its segment and its place there."""
        def records(number, size):
            return range(0, len(self.segments[number]), size)

        yield from ((REFERENCES, at + REFERENCE_TYPE) for at in records(REFERENCES, REFERENCE_SIZE))
        yield from ((GUIDS, at + GUID_TYPE) for at in records(GUIDS, GUID_SIZE))
        yield from ((NAMES, at + NAME_TYPE) for at in self.names())
        yield from ((DESCRIPTIONS, at + DESCRIPTION_TYPE) for at in records(DESCRIPTIONS, DESCRIPTION_SIZE)
                    if get(self.segments[DESCRIPTIONS], at + DESCRIPTION_VT, WORD) == VT_USERDEFINED)


def put_enumerations_last(library):
    # Any other type may refer to one of ours from a field that type_references doesn't know.
    for each in library.types:
        expect(each.kind in (TKIND_ENUM, TKIND_COCLASS) or
               each.kind == TKIND_DISPATCH and not is_local(get(each.record, TYPE_BASE)),
               "only enumerations, classes, and dispatch interfaces with an imported base")

    order = sorted(range(len(library.types)), key=lambda index: library.types[index].kind == TKIND_ENUM)
    moved = {old * TYPE_SIZE: new * TYPE_SIZE for new, old in enumerate(order)}
    library.types = [library.types[old] for old in order]
    for number, at in library.type_references():
        reference = get(library.segments[number], at)
        if is_local(reference):
            expect(reference in moved, "every reference to name a type")
            put(library.segments[number], at, moved[reference])


def give_versions(library):
    for each in library.types:
        if get(each.record, TYPE_VERSION) == 0:
            put(each.record, TYPE_VERSION, get(library.header, HEADER_VERSION))


def give_help_strings(library, enumeration):
    count, block, names = get(enumeration.record, TYPE_VARIABLE_COUNT, WORD), enumeration.members, library.names()
    expect(get(block, 0) == count * CONSTANT_SIZE, "constants without help strings")
    arrays = [[get(block, 4 + count * CONSTANT_SIZE + 4 * (array * count + index)) for index in range(count)]
              for array in MEMBER_ARRAYS]

    records = bytearray()
    for index, name in enumerate(arrays[MEMBER_NAMES]):
        record = bytearray(block[4 + index * CONSTANT_SIZE:][:CONSTANT_SIZE])
        expect(get(record, CONSTANT_OWN_SIZE, WORD) == CONSTANT_SIZE and name in names and
               arrays[MEMBER_RECORD_STARTS][index] == index * CONSTANT_SIZE, "named constants, one after another")
        help_context, help_string = 0, library.add_string(names[name])
        record += ints([help_context, help_string])
        put(record, CONSTANT_OWN_SIZE, len(record), WORD)
        arrays[MEMBER_RECORD_STARTS][index] = len(records)
        records += record
    enumeration.members = ints([len(records)]) + records + b"".join(map(ints, arrays))


def finish(data):
    library = Library(data)
    put_enumerations_last(library)
    give_versions(library)
    for each in library.types:
        if each.kind == TKIND_ENUM:
            give_help_strings(library, each)
    return library.to_bytes()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} INPUT OUTPUT")
    source, target = map(Path, sys.argv[1:])
    try:
        target.write_bytes(finish(source.read_bytes()))
    except (Unexpected, OSError) as error:
        sys.exit(f"error: can't finish the type library {source}: {error}")
