// A note with no window: records what the register and the store do to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "notes/Note.h"

namespace fakes {

struct FakeNote : notes::INote {
  std::string caption = "Pinlet";
  bool visible = false;
  bool onTop = true;  // note windows are made stay-on-top
  int left = 21, top = 52, width = 122, height = 92;
  std::vector<std::string> lines;
  // Every visibility and style change, in order ("hide", "show", "top", "normal").
  std::vector<std::string>* journal = nullptr;
  std::string name;
  // Set to count frees.
  int* freed = nullptr;

  ~FakeNote() override {
    if (freed) ++*freed;
  }
  std::string Caption() const override { return caption; }
  void SetCaption(const std::string& c) override { caption = c; }
  bool Visible() const override { return visible; }
  void SetVisible(bool v) override {
    if (journal) journal->push_back(name + (v ? ":show" : ":hide"));
    visible = v;
  }
  bool StayOnTop() const override { return onTop; }
  void SetStayOnTop(bool t) override {
    if (journal) journal->push_back(name + (t ? ":top" : ":normal"));
    onTop = t;
  }
  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  void SetLeft(int v) override { left = v; }
  void SetTop(int v) override { top = v; }
  void SetWidth(int v) override { width = v; }
  void SetHeight(int v) override { height = v; }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  std::string Line(int i) const override { return lines.at(i); }
  void AppendLine(int i, std::string& out) const override { out += lines.at(i); }
  void AddLine(const std::string& l) override { lines.push_back(l); }
  // 0 (no stamp) unless a test gives it one: the fields change without a setter.
  std::uint64_t stamp = 0;
  std::uint64_t Stamp() const override { return stamp; }
};

}  // namespace fakes
