// What the register, the display rules and the store need of a note window.
// The note window implements it; tests use a small fake.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace notes {

// A stamp no note of the run was given before: a note takes a new one at
// every change of what the store keeps of it.
inline std::uint64_t NewStamp() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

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

  // Stays the same while nothing the store keeps of the note changes (its
  // lines, place and size, its being deleted); every change, whoever makes it,
  // gives it a NewStamp(). Two notes never hold the same stamp, so a save that
  // finds the stamp it wrote in a section knows the section holds the note as
  // it is. 0: the note keeps no stamp, and every save reads it whole.
  virtual std::uint64_t Stamp() const { return 0; }
};

}  // namespace notes
