// What the register, the display rules and the store need of a note window.
// The note window implements it; tests use a small fake.
#pragma once
#include <string>

namespace notes {

class INote {
 public:
  virtual ~INote() = default;  // freeing a note

  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& caption) = 0;

  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;

  // The stacking style: stay-on-top (true) or normal (false).
  virtual bool StayOnTop() const = 0;
  virtual void SetStayOnTop(bool onTop) = 0;

  // The whole window in screen pixels.
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetLeft(int value) = 0;
  virtual void SetTop(int value) = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;

  // The editor's lines as displayed.
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;
  // The same line put at the end of `out`: a save reads every line of every
  // note, and a note that holds its lines gives them without a copy of its own.
  virtual void AppendLine(int index, std::string& out) const { out += Line(index); }
  virtual void AddLine(const std::string& line) = 0;
};

}  // namespace notes
