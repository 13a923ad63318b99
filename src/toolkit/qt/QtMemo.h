// TMemo on QPlainTextEdit, with its lines as the editor displays them.
#pragma once
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "toolkit/qt/QtImpl.h"

namespace tk {

struct MemoImpl;

// The displayed lines: every paragraph split where the editor wraps it.
class MemoLines final : public TStrings {
 public:
  explicit MemoLines(MemoImpl& memo) : memo_(memo) {}
  int Count() const override;
  std::string Get(int index) const override;
  void Add(const std::string& line) override;
  void Clear() override;
  void Invalidate() { valid_ = false; }

 private:
  const std::vector<std::string>& Read() const;
  MemoImpl& memo_;
  mutable std::vector<std::string> lines_;
  mutable bool valid_ = false;
};

struct MemoImpl : ControlImpl {
  explicit MemoImpl(QWidget* parent);
  QPlainTextEdit* Editor() const { return static_cast<QPlainTextEdit*>(widget.data()); }
  void FillPalette(QPalette& palette) const override;
  void GeometryChanged() override { lines.Invalidate(); }
  // Brings the layout up to date with the editor's current width, even while
  // hidden or never shown: Qt lays out only what it shows.
  void SyncLayout();

  MemoLines lines{*this};
  // The viewport's width when the text was last laid out (-1: never).
  int laidOutWidth = -1;
};

}  // namespace tk
