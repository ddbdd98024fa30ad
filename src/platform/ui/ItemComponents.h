// The kinds of component whose items a language file can translate. They hold their texts and draw nothing.
#pragma once

#include "platform/ui/Component.h"

namespace plindo {

struct TListView : TComponent {
  using TComponent::TComponent;
  std::vector<std::string> ColumnCaptions;
};

struct TTreeNode {
  std::string Text;
  std::vector<TTreeNode> Children = {};
};

struct TTreeView : TComponent {
  using TComponent::TComponent;
  std::vector<TTreeNode> Items;
};

struct TDataSet : TComponent {
  using TComponent::TComponent;
  std::vector<std::string> DisplayLabels;
};

struct TDBNavigator : TComponent {
  using TComponent::TComponent;
  std::vector<std::string> Hints;
};

}  // namespace plindo
