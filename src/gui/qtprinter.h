#pragma once
// The printed report on a real printer (or a PDF file) through QPrinter.

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "output/printer.h"

namespace trevo {

class QtPrinter : public Printer {
 public:
  // printer holds the chosen printer and its settings and must outlive this.
  explicit QtPrinter(QPrinter& printer);
  ~QtPrinter() override;

  bool StartDocument(std::string& error) override;
  void FitPage(double lineSizes, int columns) override;
  bool Fits(double lineSizes) const override;
  void SetFont(const PrinterFont& font) override;
  void Tab(int column) override;
  void Print(std::string_view text) override;
  void EndLine() override;
  void DrawPicture(std::string_view name, int x, int y, int width, int height) override;
  int Page() const override { return page_; }
  void NewPage() override;
  void EndDocument() override;

  // The family the last SetFont resolved to (the monospace fallback when the
  // asked-for family is missing).
  QString ResolvedFamily() const;
  // How the page was fitted: line spacing as a multiple of the font size,
  // and the factor applied to every font size.
  double LineSpacing() const { return spacing_; }
  double FontScale() const { return fontScale_; }
  // True when a line was printed below the page's printable area (its
  // glyphs included).
  bool Overflowed() const { return overflowed_; }

 private:
  double CharWidth() const;
  double LineHeight() const;
  double Twips(int twips) const;

  QPrinter& printer_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  double x_ = 0;  // device units from the printable area's left edge
  double y_ = 0;  // top of the current line
  double lineHeight_ = 0;  // tallest font used on the current line
  int page_ = 1;
  double spacing_ = 1.15;
  double fontScale_ = 1.0;
  double foot_ = 0;  // room below the last line that its glyphs reach into
  bool overflowed_ = false;
};

// True when every character of the font is as wide as every other.
bool IsMonospace(const QFont& font);

// Draws the program's logo into a rectangle.
void PaintLogo(QPainter& painter, const QRectF& rect);

}  // namespace trevo
