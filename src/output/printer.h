#pragma once
// What the printed report needs of a printer. The desktop program implements
// it on the system's printers; tests record what would be printed.
//
// Text is handed over in the program's single-byte character set
// (Windows-1252: the em dash is byte 151); the implementation converts it.

#include <string>
#include <string_view>

namespace trevo {

struct PrinterFont {
  std::string Name = "Courier New";
  double Size = 8;   // points
  int Weight = 400;  // 400 normal, 700 bold
  int Charset = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  bool operator==(const PrinterFont&) const = default;
};

// The picture drawn at the top of every printed page.
inline constexpr char kLogoPicture[] = "logo";

class Printer {
 public:
  virtual ~Printer() = default;

  // Begins a document on the chosen printer, on page 1. False, with the
  // reason in error, when no printer is available; nothing is printed then.
  virtual bool StartDocument(std::string& error) = 0;
  // What one full page holds, said once after StartDocument so that the
  // printer can lay it out on its paper: the sum over the page's lines of
  // the largest font size on each (points), and the widest line in columns
  // of the standard font. The printer makes that fit its page (closer lines,
  // a smaller face if need be); a printer that needs nothing ignores it.
  virtual void FitPage(double lineSizes, int columns) { (void)lineSizes, (void)columns; }
  // Whether lines whose font sizes add up to lineSizes (counted as FitPage
  // counts them) still fit on the page below the lines ended on it so far.
  // A printer that cannot tell says they do.
  virtual bool Fits(double lineSizes) const { return (void)lineSizes, true; }
  // Takes effect for the text printed after it.
  virtual void SetFont(const PrinterFont& font) = 0;
  // Moves along the current line to a character column (from 1) measured in
  // the current font's character width; when the line is already past it,
  // the column is taken on a new line.
  virtual void Tab(int column) = 0;
  // Prints text at the current position and moves past it.
  virtual void Print(std::string_view text) = 0;
  // Ends the current line; the next begins at column 1 below it.
  virtual void EndLine() = 0;
  // Draws a named picture; position and size in twips from the page's corner.
  virtual void DrawPicture(std::string_view name, int x, int y, int width, int height) = 0;
  // The number of the page being printed, from 1.
  virtual int Page() const = 0;
  virtual void NewPage() = 0;
  // Ends the document and sends it to the printer.
  virtual void EndDocument() = 0;
};

}  // namespace trevo
