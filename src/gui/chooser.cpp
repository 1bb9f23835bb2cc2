#include "gui/chooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "engine/userstore.h"
#include "gui/widgets.h"
#include "ui/frmtrevo.h"

namespace trevo {

namespace {

constexpr int kCodeRole = Qt::UserRole;

struct Method {
  const char* Id;
  const char* Name;
};
constexpr Method kMethods[] = {
    {"tmerc", "Transverse Mercator"},
    {"lcc", "Lambert Conformal Conic"},
};

}  // namespace

// ---------------------------------------------------------------------------
// The chooser

ProjectionChooserDialog::ProjectionChooserDialog(const std::vector<ProjectionEntry>& entries,
                                                 int16_t current, const std::string& title,
                                                 const UserProject& project, QWidget* parent)
    : QDialog(parent), current_(current), project_(project) {
  setWindowTitle(Q(title));
  setModal(true);
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);

  auto* find = new QHBoxLayout;
  filter = new QLineEdit;
  filter->setPlaceholderText(QStringLiteral("code or part of the name"));
  filter->setClearButtonEnabled(true);
  auto* findLabel = new QLabel(QStringLiteral("&Find:"));
  findLabel->setBuddy(filter);
  find->addWidget(findLabel);
  find->addWidget(filter, 1);
  layout->addLayout(find);

  list = new QTreeWidget;
  list->setColumnCount(2);
  list->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->header()->setStretchLastSection(true);
  for (const ProjectionEntry& e : entries) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, Q(PlainInteger(e.Code)));
    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    QString name = Q(e.Name);
    if (e.Code == kUserDefinedProjection && !project_.Name.empty())
      name += QStringLiteral("  (") + Q(project_.Name) + QLatin1Char(')');
    item->setText(1, name);
    item->setToolTip(1, Q(e.Description));
    item->setData(0, kCodeRole, static_cast<int>(e.Code));
  }
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  list->setColumnWidth(0, em * 7);
  list->setMinimumWidth(em * 60);
  list->setMinimumHeight(fontMetrics().height() * 18);
  layout->addWidget(list, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  editProject = buttons->addButton(QStringLiteral("&User Defined Project..."),
                                   QDialogButtonBox::ActionRole);
  editProject->setToolTip(QStringLiteral(
      "Name and parameters of the project system (code 263, on NAD27)"));
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &ProjectionChooserDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(editProject, &QPushButton::clicked, this, [this] {
    if (EditUserProject()) SelectCode(kUserDefinedProjection);
  });
  connect(filter, &QLineEdit::textChanged, this, &ProjectionChooserDialog::Filter);
  connect(list, &QTreeWidget::itemActivated, this, [this] { accept(); });

  SelectCode(current);
  filter->setFocus();
}

void ProjectionChooserDialog::Filter(const QString& text) {
  const QString t = text.trimmed();
  QTreeWidgetItem* firstShown = nullptr;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    const bool show = t.isEmpty() || item->text(0) == t ||
                      item->text(1).contains(t, Qt::CaseInsensitive);
    item->setHidden(!show);
    if (show && !firstShown) firstShown = item;
  }
  QTreeWidgetItem* chosen = list->currentItem();
  if ((!chosen || chosen->isHidden()) && firstShown) {
    list->setCurrentItem(firstShown);
  }
}

bool ProjectionChooserDialog::SelectCode(int16_t code) {
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = list->topLevelItem(i);
    if (item->data(0, kCodeRole).toInt() == code) {
      item->setHidden(false);
      list->setCurrentItem(item);
      list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
      return true;
    }
  }
  return false;
}

int16_t ProjectionChooserDialog::PickedCode() const {
  QTreeWidgetItem* item = list->currentItem();
  if (!item || item->isHidden()) return current_;
  return static_cast<int16_t>(item->data(0, kCodeRole).toInt());
}

bool ProjectionChooserDialog::EditUserProject() {
  UserProjectDialog editor(project_, this);
  if (editor.exec() != QDialog::Accepted) return false;
  project_ = editor.Project();
  projectChanged_ = true;
  return true;
}

void ProjectionChooserDialog::accept() {
  // The project system cannot be used before it has been defined.
  if (PickedCode() == kUserDefinedProjection && !projectChanged_ &&
      (project_.Name.empty() || !engine::CheckUserProject(project_).empty())) {
    if (!EditUserProject()) return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The user-defined project

UserProjectTexts UserProjectTexts::From(const UserProject& p) {
  UserProjectTexts t;
  t.Name = p.Name;
  t.Method = p.Method.empty() ? "tmerc" : p.Method;
  t.OriginLatitude = GeneralForm(p.OriginLatitude);
  t.CentralMeridian = GeneralForm(p.CentralMeridian);
  t.StandardParallel1 = GeneralForm(p.StandardParallel1);
  t.StandardParallel2 = GeneralForm(p.StandardParallel2);
  t.ScaleFactor = GeneralForm(p.ScaleFactor);
  t.FalseEasting = GeneralForm(p.FalseEasting);
  t.FalseNorthing = GeneralForm(p.FalseNorthing);
  t.Meters = p.Meters;
  return t;
}

std::optional<UserProject> UserProjectTexts::Read(std::string& error) const {
  UserProject p;
  p.Name = Trim(Name);
  p.Method = Method;
  p.Meters = Meters;
  const bool lcc = Method == "lcc";
  struct Field {
    const std::string& Text;
    double& Value;
    const char* Label;
    bool Used;
  };
  const Field fields[] = {
      {OriginLatitude, p.OriginLatitude, "origin latitude", true},
      {CentralMeridian, p.CentralMeridian, "central meridian", true},
      {StandardParallel1, p.StandardParallel1, "first standard parallel", lcc},
      {StandardParallel2, p.StandardParallel2, "second standard parallel", lcc},
      {ScaleFactor, p.ScaleFactor, "scale factor", !lcc},
      {FalseEasting, p.FalseEasting, "false easting", true},
      {FalseNorthing, p.FalseNorthing, "false northing", true},
  };
  for (const Field& f : fields) {
    if (!f.Used) continue;
    std::optional<double> v = StrictNumber(f.Text);
    if (!v) {
      error = std::string("The ") + f.Label + " \"" + Trim(f.Text) + "\" is not a number.";
      return std::nullopt;
    }
    f.Value = *v;
  }
  if (p.Name.empty()) {
    error = "Please give the project a name.";
    return std::nullopt;
  }
  if (std::string why = engine::CheckUserProject(p); !why.empty()) {
    error = "The project cannot be used: " + why + ".";
    return std::nullopt;
  }
  return p;
}

UserProjectDialog::UserProjectDialog(const UserProject& project, QWidget* parent)
    : QDialog(parent), project_(project) {
  setWindowTitle(QStringLiteral("User Defined Project"));
  setModal(true);
  const UserProjectTexts t = UserProjectTexts::From(project);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const int em = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  auto box = [&](const std::string& text) {
    auto* e = new QLineEdit(Q(text));
    e->setMinimumWidth(em * 18);
    return e;
  };
  name = box(t.Name);
  form->addRow(QStringLiteral("&Name"), name);
  method = new QComboBox;
  for (const Method& m : kMethods) method->addItem(QString::fromLatin1(m.Name), QString::fromLatin1(m.Id));
  method->setCurrentIndex(std::max(0, method->findData(Q(t.Method))));
  form->addRow(QStringLiteral("&Method"), method);
  form->addRow(QStringLiteral("Datum"), new QLabel(QStringLiteral("NAD27")));
  originLatitude = box(t.OriginLatitude);
  centralMeridian = box(t.CentralMeridian);
  standardParallel1 = box(t.StandardParallel1);
  standardParallel2 = box(t.StandardParallel2);
  scaleFactor = box(t.ScaleFactor);
  falseEasting = box(t.FalseEasting);
  falseNorthing = box(t.FalseNorthing);
  form->addRow(QStringLiteral("Origin &latitude (decimal degrees)"), originLatitude);
  form->addRow(QStringLiteral("&Central meridian (decimal degrees, west negative)"), centralMeridian);
  form->addRow(QStringLiteral("First standard &parallel"), standardParallel1);
  form->addRow(QStringLiteral("Second standard p&arallel"), standardParallel2);
  form->addRow(QStringLiteral("&Scale factor"), scaleFactor);
  form->addRow(QStringLiteral("False &easting"), falseEasting);
  form->addRow(QStringLiteral("False n&orthing"), falseNorthing);
  auto* units = new QHBoxLayout;
  feet = new QRadioButton(QStringLiteral("US Survey &Feet"));
  meters = new QRadioButton(QStringLiteral("Mete&rs"));
  (t.Meters ? meters : feet)->setChecked(true);
  units->addWidget(feet);
  units->addWidget(meters);
  units->addStretch();
  form->addRow(QStringLiteral("Units"), units);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &UserProjectDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(method, &QComboBox::currentIndexChanged, this, &UserProjectDialog::MethodChanged);
  MethodChanged();
}

void UserProjectDialog::MethodChanged() {
  const bool lcc = method->currentData().toString() == QLatin1String("lcc");
  standardParallel1->setEnabled(lcc);
  standardParallel2->setEnabled(lcc);
  scaleFactor->setEnabled(!lcc);
}

UserProjectTexts UserProjectDialog::Texts() const {
  UserProjectTexts t;
  t.Name = ToCp1252(name->text());
  t.Method = ToCp1252(method->currentData().toString());
  t.OriginLatitude = ToCp1252(originLatitude->text());
  t.CentralMeridian = ToCp1252(centralMeridian->text());
  t.StandardParallel1 = ToCp1252(standardParallel1->text());
  t.StandardParallel2 = ToCp1252(standardParallel2->text());
  t.ScaleFactor = ToCp1252(scaleFactor->text());
  t.FalseEasting = ToCp1252(falseEasting->text());
  t.FalseNorthing = ToCp1252(falseNorthing->text());
  t.Meters = meters->isChecked();
  return t;
}

void UserProjectDialog::accept() {
  std::string error;
  std::optional<UserProject> p = Texts().Read(error);
  if (!p) {
    QMessageBox::warning(this, QStringLiteral("User Defined Project"), Q(error));
    return;
  }
  // Values the chosen method does not use are kept as they were.
  const bool lcc = p->Method == "lcc";
  if (lcc) p->ScaleFactor = project_.ScaleFactor;
  else {
    p->StandardParallel1 = project_.StandardParallel1;
    p->StandardParallel2 = project_.StandardParallel2;
  }
  project_ = *p;
  QDialog::accept();
}

}  // namespace trevo
