/*
 * Drives the control as a host would, through its OLE interfaces, and checks it from both sides:
 * the container hears site calls and change notices, the sink hears events. The fixture sites,
 * initialises and activates the control before each test and then attaches the sink. Input reaches
 * the window either sent directly or posted and then pumped by ProcessMessages. Several tests use
 * the OnHear and Handler callbacks to move focus, write values or release controls while the
 * control is still busy, since those are the moments when lifetime and order matter.
 */
#include <future>
#include <thread>

#include "platform/com/Variant.h"
#include "platform/ole/ActiveFormControl.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/MessageLoop.h"
#include "tests/control/Container.h"

namespace plindo {
namespace {

// Each test starts with an active, visible control that has one sink attached and an empty Heard
// list. The members below hold references of their own, so a test that wants the control gone must
// drop point as well as control.Main.
class EmbeddingTest : public VisitTest {
 protected:
  // The order matters: the site must be known before activation, which asks it for the parent
  // window and position, and the window can be fetched only once activation has made it. The sink
  // is attached last, so it misses the events of this first activation.
  EmbeddingTest() {
    control.As<IOleObject>()->SetClientSite(container.Get());
    control.As<IPersistStreamInit>()->InitNew();
    EXPECT_EQ(Verb(OLEIVERB_INPLACEACTIVATE), S_OK);
    control.As<IOleWindow>()->GetWindow(&window);
    ProcessMessages();
    EXPECT_EQ(
        control.As<IConnectionPointContainer>()->FindConnectionPoint(__uuidof(IAFXPlindoMainEvents), &point),
        S_OK);
    EXPECT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    container->Heard.clear();
  }

  // Passes no site, parent or rectangle; the control has those from its container.
  HRESULT Verb(LONG verb) {
    return control.As<IOleObject>()->DoVerb(verb, nullptr, nullptr, 0, nullptr, nullptr);
  }
  // The click is only posted, so nothing happens until ProcessMessages takes it from the queue.
  void Click(POINT at = {5, 5}) {
    PostClick(window, at);
    ProcessMessages();
  }
  long ClientWidth() {
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at 0, so its right edge is the width.
    return client.right;
  }

  const ComPtr<Container> container = MakeCom<Container>();
  const ComPtr<EventSink> sink = MakeCom<EventSink>();
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  HWND window = nullptr;
};

// A null description gives a default font. Each call makes a new object, so two fonts that look
// alike still differ in identity.
ComPtr<IFontDisp> MakeFont(bool italic) {
  ComPtr<IFontDisp> font;
  OleCheck(OleCreateFontIndirect(nullptr, IID_IFontDisp, &font));
  SetDispatchProperty(*font.Get(), DISPID_FONT_ITALIC, _variant_t(italic));
  return font;
}

TEST_F(EmbeddingTest, GoesThroughActivationAndCloseWithItsEvents) {
  EXPECT_EQ(Verb(OLEIVERB_PRIMARY), S_OK);
  EXPECT_EQ(control.Ask(L"Active"), "-1");
  // The container accepts Tab and answers E_NOTIMPL for the letter, which the control turns into
  // S_FALSE, meaning not handled.
  MSG tab{window, WM_KEYDOWN, VK_TAB, 0, 0, {}}, letter{window, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_EQ(control.As<IOleInPlaceActiveObject>()->TranslateAccelerator(&tab), S_OK);
  EXPECT_EQ(control.As<IOleInPlaceActiveObject>()->TranslateAccelerator(&letter), S_FALSE);
  Click();
  // Stands for the second press of a double click; its release must not add another OnClick.
  SendMessageA(window, WM_LBUTTONDBLCLK, 0, 0);
  SendMessageA(window, WM_LBUTTONUP, 0, 0);
  // Makes the control dirty, so that closing has something to save.
  control.Put(L"Caption", L"dirty");

  // A container may well hand the focus back while the control is being deactivated.
  container->OnHear = [&](const std::string& what) {
    if (what != "OnUIDeactivate") return;
    // Moving the focus out and back gives the sink another OnDeactivate and OnActivate, but the
    // container must not hear a second OnUIActivate.
    SetFocus(container->Window.Handle);
    SetFocus(window);
  };
  // The container notes SaveObject without saving, so the control stays dirty and the second Close
  // asks again. The deactivation calls must come just once.
  for (int twice = 0; twice < 2; ++twice)
    EXPECT_EQ(control.As<IOleObject>()->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
  EXPECT_FALSE(IsWindow(window));
  // Goes before control.Main, so that the release on the next line leaves no reference of the
  // test's and OnDestroy can follow.
  point = nullptr;
  control.Main = nullptr;
  EXPECT_THAT(container->Heard, ElementsAre("OnUIActivate", "SaveObject", "OnUIDeactivate",
                                            "OnInPlaceDeactivate", "SaveObject"));
  // The first four events come from activation, the clicks and closing. The next OnActivate and
  // OnDeactivate come from the focus handed back, and OnDestroy from the final release.
  EXPECT_THAT(sink->Events, ElementsAre("OnActivate", "OnClick", "OnDblClick", "OnDeactivate", "OnActivate",
                                        "OnDeactivate", "OnDestroy"));
}

TEST_F(EmbeddingTest, StandardPropertiesActOnTheWindow) {
  control.Put(L"Color", 0x336699L);
  control.Put(L"Caption", L"Named");
  control.Put(L"Cursor", -11L);
  // The cursor shape changes when the mouse moves over the window, so the new property needs a
  // move to show.
  SendMessageA(window, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  ProcessMessages();
  EXPECT_EQ(PixelOf(window, {20, 20}), 0x336699u);
  // Several properties changed before messages were pumped, yet the window paints once.
  EXPECT_EQ(sink->Paints, 1);
  EXPECT_EQ(TextOf(window), "Named");

  // The border takes its width from both sides: style 2 leaves 100 - 2 * 2 = 96. Style 9 is no
  // known border and leaves the full 100.
  for (const auto& [style, width] : {std::pair{0L, 100}, {1L, 98}, {2L, 96}, {3L, 94}, {9L, 100}}) {
    control.Put(L"AxBorderStyle", style);
    EXPECT_EQ(ClientWidth(), width) << style;
  }
  control.Put(L"Enabled", false);
  EXPECT_FALSE(IsWindowEnabled(window));

  // Hiding keeps the window, and activating shows it again unless Visible is False.
  Verb(OLEIVERB_HIDE);
  EXPECT_TRUE(IsWindow(window) && !IsWindowVisible(window));
  Verb(OLEIVERB_INPLACEACTIVATE);
  EXPECT_TRUE(IsWindowVisible(window));
  control.Put(L"Visible", false);
  Verb(OLEIVERB_INPLACEACTIVATE);
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(EmbeddingTest, FollowsTheContainersSizeAndClip) {
  // The position is 150 by 80 and the clip 40 by 200, so the visible region is their overlap, 40
  // by 80. The client width is 148 because the default border takes one pixel on each side.
  const RECT position{0, 0, 150, 80}, clip{0, 0, 40, 200};
  control.As<IOleInPlaceObject>()->SetObjectRects(&position, &clip);
  RECT shown{};
  GetWindowRgnBox(window, &shown);
  EXPECT_THAT((std::vector{ClientWidth(), shown.right, shown.bottom}), ElementsAre(148, 40, 80));

  control.As<IOleInPlaceObject>()->SetObjectRects(&position, &position);
  // Grows the window without SetObjectRects. The click at (190, 110) lies outside the old 150 by
  // 80, so it arrives only if no region of that size still cuts the window.
  MoveWindow(window, 0, 0, 200, 120, TRUE);
  Click({190, 110});
  EXPECT_THAT(sink->Events, Contains("OnClick"));
}

TEST_F(EmbeddingTest, DrawsWithoutAWindow) {
  Control unsited;
  unsited.Put(L"Color", 0x336699L);
  SIZEL extent;
  EXPECT_EQ(unsited.As<IViewObject2>()->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK);
  // Extents are in hundredths of a millimetre, 2540 to the inch. At 96 pixels to the inch, 132 by
  // 71 pixels give 3492.5 and 1878.5, rounded to 3493 and 1879.
  EXPECT_THAT((std::vector{extent.cx, extent.cy}), ElementsAre(3493, 1879));
  TBitmap page(50, 50);
  page.Canvas().Fill({0, 0, 50, 50}, clWhite);
  const RECT place{10, 10, 40, 40};
  EXPECT_EQ(OleDraw(unsited.Main.Get(), DVASPECT_CONTENT, page.Canvas().Handle(), &place), S_OK);
  // Samples across the left edge: 9 is outside, 10 is the border and 20 the fill. The right edge
  // is exclusive, so 40 is page again.
  EXPECT_THAT(
      (std::vector{page.Pixel({9, 20}), page.Pixel({10, 20}), page.Pixel({20, 20}), page.Pixel({40, 20})}),
      ElementsAre(clWhite, GetSysColor(COLOR_WINDOWFRAME), 0x336699, clWhite));
}

TEST_F(EmbeddingTest, DrawsIntoAnOldStyleMetafile) {
  control.Put(L"Color", long{kRed});
  const HDC recorder = CreateMetaFileA(nullptr);
  const RECTL place{10, 10, 40, 40};
  EXPECT_EQ(control.As<IViewObject>()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, recorder, &place,
                                            &place, nullptr, 0),
            S_OK);
  const HMETAFILE picture = CloseMetaFile(recorder);

  TBitmap page(50, 50);
  const HDC player = page.Canvas().Handle();
  // SaveDC returns the depth of the saved states. If the picture restored or saved one too many,
  // the second SaveDC would not return exactly one more.
  const int level = SaveDC(player);
  EXPECT_TRUE(PlayMetaFile(player, picture));
  DeleteMetaFile(picture);
  EXPECT_EQ(SaveDC(player), level + 1) << "the player's saved state is its own";
  EXPECT_EQ(GetPixel(player, 20, 20), kRed);
}

TEST_F(EmbeddingTest, ADialogIsModalToAFrameOnAnotherThread) {
  std::promise<HWND> opened;
  // A window belongs to the thread that makes it, so the frame is made here and also destroyed
  // here, once WM_QUIT ends the loop.
  std::jthread frameThread([&] {
    const HostWindow frame;
    opened.set_value(frame.Handle);
    for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) DispatchMessageA(&message);
  });
  // Blocks until the other thread has made its frame.
  const HWND frame = opened.get_future().get(), tab = container->Window.Handle;
  // SetParent does not change the style, so the window must be made a child first.
  SetWindowLongA(tab, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  SetParent(tab, frame);

  const auto modal = [&] { EXPECT_FALSE(IsWindowEnabled(frame)); };
  // Runs two modal cases, the registration dialog and an error box, and checks that the frame is
  // disabled during each and enabled after it.
  const auto expectModal = [&](const char* when, HWND active) {
    SCOPED_TRACE(when);
    SetActiveWindow(active);
    EXPECT_EQ(GetActiveWindow(), active);
    // The dialog belongs to this thread's active window, or to the frame when there is none.
    const auto owned = [&] { EXPECT_EQ(GetWindow(Dialog(), GW_OWNER), active ? active : frame); };
    person.Does({modal, owned, CloseBox()});
    EXPECT_FALSE(control.Register());
    EXPECT_TRUE(IsWindowEnabled(frame));

    // Closing the dialog may have moved the activation, so the starting state is set again.
    SetActiveWindow(active);
    control.Put(L"RegisterTemplate", L"any");
    person.Does({modal, Answer(IDOK, sFPDataErr, MB_ICONWARNING)});
    Sensor().results["get Active"] = E_FAIL;
    EXPECT_FALSE(control.Verify());
    EXPECT_TRUE(IsWindowEnabled(frame));
    // Clears the planned failure, or the next round's Register would meet it as well.
    Sensor() = {};
  };
  expectModal("the frame is active", frame);
  expectModal("the frame is in the background", nullptr);
  {
    const HostWindow popup;
    expectModal("the tab has a window of its own", popup.Handle);
  }
  // Without a window of its own, the control must still find the frame to disable.
  control.As<IOleInPlaceObject>()->InPlaceDeactivate();
  expectModal("the control has no window", frame);

  // Must happen on this thread, which made the window, and before the frame takes its children
  // with it.
  DestroyWindow(tab);
  PostThreadMessageA(GetWindowThreadProcessId(frame, nullptr), WM_QUIT, 0, 0);
  // The frame's end may send messages to this thread.
  while (IsWindow(frame)) ProcessMessages();
}

TEST_F(EmbeddingTest, OneSinkAtATimeHearsEventsThatAreNotHeldBack) {
  const auto second = MakeCom<EventSink>();
  DWORD other;
  // While one sink is attached, a second is refused and not queued.
  EXPECT_EQ(point->Advise(second.Get(), &other), CONNECT_E_CANNOTCONNECT);
  // Raises OnActivate before events are frozen, so the clicks below can add nothing but OnClick.
  SetFocus(window);
  control.As<IOleControl>()->FreezeEvents(TRUE);
  Click();
  // The click made while events were frozen is dropped, not delivered on thawing.
  control.As<IOleControl>()->FreezeEvents(FALSE);
  // The container keeps the button press to itself, so the release that follows makes no OnClick.
  container->Swallowed = WM_LBUTTONDOWN;
  Click();
  container->Swallowed = WM_NULL;

  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
  // Falls between the two sinks, and neither may hear it.
  Click();
  EXPECT_EQ(point->Advise(second.Get(), &other), S_OK);
  Click();
  EXPECT_THAT(sink->Events, ElementsAre("OnActivate"));
  EXPECT_THAT(second->Events, ElementsAre("OnClick"));

  ComPtr<IEnumConnectionPoints> points;
  ComPtr<IConnectionPoint> found[3];
  ULONG count = 0;
  control.As<IConnectionPointContainer>()->EnumConnectionPoints(&points);
  // Asks for three and gets two, hence S_FALSE. The array is filled as raw pointers, which needs
  // ComPtr to hold nothing but its pointer.
  EXPECT_EQ(points->Next(3, found[0].GetAddressOf(), &count), S_FALSE);
  EXPECT_TRUE(count == 2 && found[0].Get() == point.Get());
}

TEST_F(EmbeddingTest, TheHostMayReplaceOrCancelAKey) {
  static std::vector<WPARAM> passedOn;
  static const ImportPatch* real;
  // The lambda cannot capture and still be a function pointer, so the list and the patch are
  // reached through statics.
  const ImportPatch spy(
      ThisModule(), "CallWindowProcA",
      +[](WNDPROC proc, HWND target, UINT id, WPARAM key, LPARAM more) WINAPI {
        if (id == WM_CHAR) passedOn.push_back(key);
        return real->Real<decltype(CallWindowProcA)>()(proc, target, id, key, more);
      });
  real = &spy;
  passedOn.clear();
  // 0x142 does not fit a byte; its low byte 0x42 is 'B', the one key passed on. Zero cancels the
  // key.
  for (const short replacement : {0x142, 0}) {
    sink->Handler = [=](const std::string&, DISPPARAMS& arguments) {
      ASSERT_EQ(arguments.rgvarg->vt, VT_I2 | VT_BYREF);
      // Writes the replacement through the host's reference and checks the key it was given: 0x80
      // must arrive as 128, not sign-extended to a negative number.
      EXPECT_EQ(std::exchange(*arguments.rgvarg->piVal, replacement), 0x80);
    };
    SendMessageA(window, WM_CHAR, 0x80, 0);
  }
  sink->Handler = nullptr;
  EXPECT_THAT(passedOn, ElementsAre('B'));
}

TEST_F(EmbeddingTest, TheHostMayReleaseTheControlFromAnEvent) {
  // Otherwise this reference would outlast the release in the handler.
  point = nullptr;
  sink->Handler = [&](const std::string& event, DISPPARAMS&) {
    // Releases the control while it is still inside its own click handling; it must finish that,
    // then destroy its window and raise OnDestroy.
    if (event == "OnClick") control.Main = nullptr;
  };
  Click();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(sink->Events.back(), "OnDestroy");
}

TEST_F(EmbeddingTest, TheHostMayReleaseAControlDuringATranslation) {
  const TestFile file(SystemFolder() + "big.eng",
                      "[LanguageOptions]\nFontSize=18\n[AFXPlindoMain]\nAFXPlindoMain.Caption=New");
  // Releases a control made before the one whose font sends the news, that one itself, or one made
  // after it. The last of the four makes the call and so stays.
  for (const int released : {0, 1, 2}) {
    SCOPED_TRACE(released);
    Control controls[4];
    ComPtr<IFontDisp> font;
    controls[1]->get_Font(&font);
    // Several bases of the container derive from IUnknown, so the cast picks one of them.
    const Connection changes(*font.Get(), IID_IPropertyNotifySink, static_cast<IDispatch&>(*container.Get()));
    container->OnHear = [&](const std::string&) {
      controls[released].Main = nullptr;
      // The four controls here and the fixture's own make five engines. The count must still be
      // five right after the release and fall to four once the translation is over.
      EXPECT_EQ(Rig().liveEngines, 5) << "freed under the translation";
    };
    EXPECT_EQ(controls[3].Ask(L"SetLanguageFile", {L"big.eng"}), "-1");
    container->OnHear = nullptr;
    EXPECT_EQ(Rig().liveEngines, 4);
    for (Control& open : controls) EXPECT_TRUE(!open.Main || open.Ask(L"Caption") == "New");
  }
}

TEST_F(EmbeddingTest, AFontsNewsDoesNotReachAnAdapterThatHasGoneMeanwhile) {
  TForm form(nullptr, {});
  // The optional lets emplace destroy the adapter and build a new one at the same address.
  std::optional<TFontAdapter> adapter(form);
  const auto font = MakeFont(false);
  // Connected ahead of SetOleFont, because the test counts on the container being told before the
  // adapter.
  const Connection first(*font.Get(), IID_IPropertyNotifySink, static_cast<IDispatch&>(*container.Get()));
  adapter->SetOleFont(*font.Get());
  // Another adapter takes over its memory, and would end ParentFont if the news reached it.
  container->OnHear = [&](const std::string&) {
    adapter.emplace(form).OleFont();
    form.SetParentFont(true);
  };
  SetDispatchProperty(*font.Get(), DISPID_FONT_UNDER, _variant_t(true));
  container->OnHear = nullptr;
  EXPECT_TRUE(form.ParentFont());
}

TEST_F(EmbeddingTest, APropertySinkHearsOnlyOfRealChangesAndMayWriteTheValueBack) {
  const Connection changes(*control.Main.Get(), IID_IPropertyNotifySink,
                           static_cast<IDispatch&>(*container.Get()));
  // Writes a value, writes it again from inside the notice, and returns how many notices came. One
  // means that the repeat was seen as no change.
  const auto timesHeard = [&](const std::function<void()>& write) {
    container->Heard.clear();
    // Bounded, so that an endless echo fails the test and not the stack.
    container->OnHear = [&](const std::string&) {
      if (container->Heard.size() < 5) write();
    };
    write();
    container->OnHear = nullptr;
    return container->Heard.size();
  };

  const auto font = MakeFont(true);
  // The rows run on one control, and each value must differ from what the control holds at that
  // point, or no notice would come. 258 is 0x102, so those rows also cover a value too large for a
  // byte.
  const std::pair<const wchar_t*, _variant_t> cases[] = {{L"Visible", false},
                                                         {L"AutoScroll", false},
                                                         {L"AutoSize", true},
                                                         {L"AxBorderStyle", 258L},
                                                         {L"Caption", L"New"},
                                                         {L"Color", 255L},
                                                         {L"KeyPreview", true},
                                                         {L"PixelsPerInch", 120L},
                                                         {L"PrintScale", 258L},
                                                         {L"Scaled", false},
                                                         {L"DropTarget", true},
                                                         {L"HelpFile", L"a.hlp"},
                                                         {L"DoubleBuffered", true},
                                                         {L"Enabled", false},
                                                         {L"Cursor", -21L},
                                                         {L"ParentFont", true},
                                                         {L"Font", static_cast<IDispatch*>(font.Get())}};
  for (const auto& row : cases) {
    EXPECT_EQ(timesHeard([&] { control.Put(row.first, row.second); }), 1u) << row.first;
  }
  // Works because the last row has just made this font the control's own.
  EXPECT_EQ(timesHeard([&] { SetDispatchProperty(*font.Get(), DISPID_FONT_UNDER, _variant_t(true)); }), 1u);
  // The repeat inside the notice passes a different object that looks the same, so the look
  // decides and not the identity.
  EXPECT_EQ(timesHeard([&] { control->put_Font(MakeFont(false).Get()); }), 1u) << "a new font each time";
}

TEST_F(EmbeddingTest, TheFontAdapterKeepsBothFontsInStep) {
  // The fixture's control was opened last, so its form is at the back.
  const TCustomForm& form = *TCustomForm::OpenForms().back();
  const Connection changes(*control.Main.Get(), IID_IPropertyNotifySink,
                           static_cast<IDispatch&>(*container.Get()));
  ComPtr<IFontDisp> own, read;
  ASSERT_EQ(control->get_Font(&own), S_OK);
  SetDispatchProperty(*own.Get(), DISPID_FONT_UNDER, _variant_t(true));
  EXPECT_TRUE(form.Font().Underline && form.Font().Height == -11);
  control.Put(L"KeyPreview", true);
  // -512 is the standard id of the Font property; 5 comes from KeyPreview.
  EXPECT_THAT(container->Heard, ElementsAre("OnChanged -512", "OnChanged 5"));

  const TestFile file(SystemFolder() + "big.eng", "[LanguageOptions]\nFontSize=18");
  control.Ask(L"SetLanguageFile", {L"big.eng"});
  // The translation changes the form's font, and the font object handed out earlier must show the
  // new size.
  EXPECT_EQ(ConvertVariant(GetDispatchProperty(*own.Get(), DISPID_FONT_SIZE), VT_I4).lVal, 18);

  const auto given = MakeFont(true);
  // Assigns by reference, the path of a script's Set; reading it back must give the very same
  // object.
  EXPECT_EQ(control.Invoke(L"Font", DISPATCH_PROPERTYPUTREF, {static_cast<IDispatch*>(given.Get())}), "");
  control->get_Font(&read);
  EXPECT_TRUE(read.Get() == given.Get() && form.Font().Italic && !form.Font().Underline);
  SetDispatchProperty(*own.Get(), DISPID_FONT_STRIKE, _variant_t(true));
  EXPECT_FALSE(form.Font().StrikeOut) << "the earlier font is no longer followed";

  // ParentFont takes its look from this ambient font. The change must go to the form and leave the
  // font the host gave untouched.
  container->AmbientFont = MakeFont(false);
  control.Put(L"ParentFont", true);
  EXPECT_FALSE(form.Font().Italic);
  EXPECT_TRUE(GetDispatchProperty(*given.Get(), DISPID_FONT_ITALIC).boolVal) << "the host's font is its own";
}

TEST_F(EmbeddingTest, PersistsTheStandardPropertiesAndNoTemplate) {
  const auto persist = control.As<IPersistStreamInit>();
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  SIZEL extent{1000, 2000};
  control.As<IOleObject>()->SetExtent(DVASPECT_CONTENT, &extent);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  control.Put(L"Caption", L"指纹");
  control.Put(L"Enabled", false);
  control.Put(L"RegisterTemplate", L"secret");
  control->put_Color(kSystemColor | COLOR_WINDOW);
  control->put_Font(MakeFont(true).Get());

  ComPtr<IStream> stream;
  ComPtr<IStorage> storage;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                   &storage);
  EXPECT_EQ(control.As<IPersistStorage>()->Save(storage.Get(), FALSE), S_OK);
  EXPECT_EQ(control.As<IPersistPropertyBag>()->Save(container.Get(), FALSE, TRUE), S_OK);
  // The two saves above were told not to clear the dirty flag; the stream save below is told to.
  EXPECT_EQ(persist->IsDirty(), S_OK);
  EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);

  Control copies[3];
  // A template placed in the bag must be ignored on loading, and an unreadable cursor must neither
  // fail the load nor change the value.
  container->Bag[L"RegisterTemplate"] = L"planted";
  container->Bag[L"Cursor"] = L"nonsense";
  // Saving left the position at the end, so the stream is rewound before it is read.
  stream->Seek({}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(copies[0].As<IPersistStreamInit>()->Load(stream.Get()), S_OK);
  EXPECT_EQ(copies[1].As<IPersistStorage>()->Load(storage.Get()), S_OK);
  EXPECT_EQ(copies[2].As<IPersistPropertyBag>()->Load(container.Get(), nullptr), S_OK);
  for (Control& copy : copies) {
    for (const wchar_t* name : {L"Caption", L"Enabled", L"Color", L"Cursor"})
      EXPECT_EQ(copy.Ask(name), control.Ask(name)) << name;
    EXPECT_EQ(copy.Ask(L"RegisterTemplate"), "");
    ComPtr<IFontDisp> font;
    copy->get_Font(&font);
    EXPECT_TRUE(GetDispatchProperty(*font.Get(), DISPID_FONT_ITALIC).boolVal);
  }
  SIZEL loaded{};
  copies[0].As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &loaded);
  EXPECT_EQ(loaded.cy, 2000);

  Control fromCutStream;
  // Sixty bytes end in the middle of the data. The load must fail and leave the default caption,
  // not a half-read one.
  stream->SetSize({.QuadPart = 60});
  stream->Seek({}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(fromCutStream.As<IPersistStreamInit>()->Load(stream.Get()), STG_E_READFAULT);
  EXPECT_EQ(fromCutStream.Ask(L"Caption"), "Sorbane Plindo");
}

TEST_F(EmbeddingTest, AnswersObjectSafetyAndClassQueries) {
  const auto safety = control.As<IObjectSafety>();
  DWORD supported, enabled;
  // The first number is the mask and the second the values: 3 under mask 1 enables just 1. The
  // setting is made through one interface and read back through another.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 3), S_OK);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IPersistPropertyBag, &supported, &enabled), S_OK);
  EXPECT_TRUE(supported == 3 && enabled == 1);
  // Both outputs must be cleared even though the call fails.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IStream, &supported, &enabled), E_NOINTERFACE);
  EXPECT_TRUE(supported == 0 && enabled == 0);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);

  GUID events;
  // Starts at 1, so a count of 0 shows that GetPages wrote it.
  CAUUID pages{1, nullptr};
  ComPtr<ITypeInfo> type;
  control.As<IProvideClassInfo2>()->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events);
  control.As<ISpecifyPropertyPages>()->GetPages(&pages);
  EXPECT_EQ(control.As<IProvideClassInfo>()->GetClassInfo(&type), S_OK);
  EXPECT_TRUE(events == __uuidof(IAFXPlindoMainEvents) && pages.cElems == 0 && type);
}

TEST_F(EmbeddingTest, CanBeAggregated) {
  // The container stands in as the outer object; the cast picks one of its several IUnknown bases.
  IUnknown* const outer = static_cast<IOleClientSite*>(container.Get());
  ComPtr<IUnknown> inner;
  // An aggregated object may be created only through IUnknown, since the outer object needs the
  // inner one's own IUnknown to control its life.
  EXPECT_EQ(ControlFactory()->CreateInstance(outer, IID_IDispatch, &inner), CLASS_E_NOAGGREGATION);
  ASSERT_EQ(ControlFactory()->CreateInstance(outer, IID_IUnknown, &inner), S_OK);
  {
    Control aggregated(inner.Get());
    // Asked through the aggregate, identity is the outer object's; the inner IUnknown still
    // answers with itself.
    EXPECT_EQ(aggregated.As<IUnknown>().Get(), outer);
    EXPECT_EQ(TryQuery<IUnknown>(inner.Get()).Get(), inner.Get());
    EXPECT_EQ(aggregated.Ask(L"VerifyCount"), "3");
  }
  // The scope above has dropped the other references, so this is the last one, and only the
  // fixture's engine remains.
  EXPECT_EQ(inner.Reset(), 0u);
  EXPECT_EQ(Rig().liveEngines, 1);
}

}  // namespace
}  // namespace plindo
