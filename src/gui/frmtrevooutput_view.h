#pragma once
// The result window (frmTrevoOutput): the grid of converted points with the
// two projection labels. A right click offers "Copy to Clipboard" for the
// selected cells; Return, or closing the window, hides it.

#include <QDialog>
#include <QList>

#include "output/resultgrid.h"

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace trevo {

class frmTrevoOutput;

class frmTrevoOutputView : public QDialog {
  Q_OBJECT
 public:
  frmTrevoOutputView(frmTrevoOutput& model, QWidget* parent);
  ~frmTrevoOutputView() override;

  // The selected cells as the model counts them (heading row 0).
  GridSelection Selection() const;
  void CopyToClipboard();

  QTableWidget* msfgOutput;
  // The points not converted, under the grid with their own Copy; hidden
  // when every point converted.
  QLabel* lblNotConverted;
  QTableWidget* lstNotConverted;
  QMenu* notConvertedPopup;
  void CopyNotConverted();
  QLabel* lblNote;  // above the grid; hidden when there is nothing to say
  QPushButton* cmdReturn;
  QCheckBox* chkFactors;  // the factor columns on or off (kept between runs)
  QCheckBox* chkInverses;  // the inverse columns and the traverse's totals on or off
  QLabel* lblTraverse;     // the traverse's totals, with the inverse columns
  QPushButton* cmdInverse;  // "Inverse of the Selected Rows": two rows selected
  // The data rows (1-based) with a selected cell, in order.
  QList<int> SelectedRows() const;
  void InverseOfSelectedRows();
  QMenu* popup;
  QAction* mnuCopy;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FitColumns();
  // The grid's columns changed: its width, the window's, and the totals.
  void ColumnsChanged();
  void FillNotConverted();
  // The headings and cells of the columns on show, from the model's grid.
  void FillGrid();
  // Wide enough for every column on show.
  int GridWidth() const;
  // The grid's least width: every column at its width, or what the screen
  // leaves beside the window's frame when that is less (the grid then
  // scrolls sideways).
  int GridMinimumWidth() const;
  // The window moved back inside the screen's available area.
  void KeepOnScreen();

  frmTrevoOutput& model_;
};

// The width in pixels of a grid width in twips, for a widget's font.
int GridPixels(int twips, const QWidget* widget);

}  // namespace trevo
