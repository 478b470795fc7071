#include "app/main_window.hpp"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

#include "app/application_title.hpp"
#include "app/design_font.hpp"
#include "app/picture_view.hpp"
#include "app/queued_input.hpp"
#include "core/clock_seed.hpp"
#include "run/maze_run.hpp"
#include "ui_form1.h"

namespace zxmaze {
namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The form's control of that object name and kind.
template <typename Control>
Control& Child(const QWidget& form, std::string_view name) {
    auto* control = form.findChild<Control*>(FromUtf8(name));
    if (control == nullptr) throw std::logic_error("the form has no control " + std::string(name));
    return *control;
}

}  // namespace

std::uint64_t MainWindow::SeedFromClock() { return zxmaze::SeedFromClock(); }

MainWindow::MainWindow(SeedSource nextSeed) : ui_(std::make_unique<Ui::Form1>()), nextSeed_(nextSeed) {
    ui_->setupUi(this);
    // The fields and their captions are named in the settings table, which also holds their texts;
    // the captions are in place before the font is chosen to fit them.
    for (const SettingEntry& entry : kSettingTable) {
        QLineEdit& edit = Child<QLineEdit>(*this, entry.editName);
        edit.setText(FromUtf8(entry.defaultText));
        Child<QLabel>(*this, entry.labelName).setText(FromUtf8(entry.caption));
        settingEdits_[IndexOf(entry.field)] = &edit;
    }
    for (const CodeEntry& entry : kCodeTable) {
        QLineEdit& edit = Child<QLineEdit>(*this, entry.editName);
        edit.setText(FromUtf8(entry.defaultText));
        Child<QLabel>(*this, entry.labelName).setText(FromUtf8(entry.caption));
        codeEdits_[IndexOf(entry.field)] = &edit;
    }

    label7Width_ = ui_->Label7->width();
    ui_->Label6->setText(QStringLiteral("zxmaze " ZXMAZE_VERSION));
    ApplyDesignFont(*this);
    setWindowIcon(ProgramIcon());

    // A dialog frame: a close box only; the form fixes the size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    CentreOnScreen();

    // A radio group's items are numbered from 0 down the group.
    ui_->RadioGroup1Items->setId(ui_->RadioGroup1Item0, 0);
    ui_->RadioGroup1Items->setId(ui_->RadioGroup1Item1, 1);
    ui_->RadioGroup2Items->setId(ui_->RadioGroup2Item0, 0);
    ui_->RadioGroup2Items->setId(ui_->RadioGroup2Item1, 1);

    // The window opens with the focus on the first control of the tab order, the button. Enter presses
    // the focused button as Space does, as in a dialog.
    ui_->Button1->setFocus();
    ui_->Button1->setAutoDefault(true);
    connect(ui_->Button1, &QPushButton::clicked, this, &MainWindow::Button1Click);
    connect(ui_->RadioGroup1Items, &QButtonGroup::idClicked, this, &MainWindow::RadioGroup1Click);
}

MainWindow::~MainWindow() = default;

// One press: the whole run, blocking the window until the listing is written or an error stops it.
void MainWindow::Button1Click() {
    RunAndReport(generator_, *this, *this, nextSeed_());
    ShowPictureOnNextPaint();
    DropQueuedInput();
}

QIcon MainWindow::ProgramIcon() {
    QIcon icon;
    for (const int size : {48, 64, 128}) icon.addFile(QStringLiteral(":/icons/zxmaze-%1.png").arg(size));
    return icon;
}

// Places the whole window, frame included, in the middle of the screen. Before the window manager has
// framed the window its frame is not known, and the window alone is centred.
void MainWindow::CentreOnScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());  // a window's position is its frame's
}

// The window manager adds the title bar after the window is shown, moving the window down by it; the
// first move that comes with a frame centres the window again, with its frame. Later moves are the user's.
void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (centredWithFrame_ || !isVisible() || frameGeometry() == geometry()) return;
    centredWithFrame_ = true;
    CentreOnScreen();
}

// Two separate tests, so that no chosen item at all changes nothing. Edit1 keeps its text either way.
void MainWindow::RadioGroup1Click() {
    const int item = ui_->RadioGroup1Items->checkedId();
    if (item == 0) {
        generator_.SetRandomNodeMode(false);
        ui_->Label3->setEnabled(false);
        ui_->Edit1->setEnabled(false);
    }
    if (item == 1) {
        generator_.SetRandomNodeMode(true);
        ui_->Label3->setEnabled(true);
        ui_->Edit1->setEnabled(true);
    }
}

std::string MainWindow::SettingText(SettingField field) const {
    return settingEdits_.at(static_cast<std::size_t>(field))->text().toStdString();
}

std::string MainWindow::CodeText(CodeField field) const {
    return codeEdits_.at(static_cast<std::size_t>(field))->text().toStdString();
}

FileCoding MainWindow::Coding() const {
    return ui_->RadioGroup2Items->checkedId() == 1 ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell;
}

bool MainWindow::StepByStep() const { return ui_->CheckBox1->isChecked(); }

void MainWindow::SetStatus(std::string_view text) {
    QLabel* label = ui_->Label7;
    label->setText(FromUtf8(text));
    // The status line grows with its text, from its designed width up.
    label->resize(std::max(label7Width_, label->fontMetrics().horizontalAdvance(label->text())), label->height());
}

void MainWindow::ShowPicture(const Picture& picture) {
    ui_->Image1->Show(picture);
    ui_->Image1->repaint();
}

void MainWindow::ShowStep(std::string_view status, const Picture& picture) {
    SetStatus(status);
    ui_->Label7->repaint();
    ShowPicture(picture);
    pause_.Wait();
}

void MainWindow::ShowError(std::string_view text) {
    // The window paints again while the box is open, and then shows what the run had done.
    ShowPictureOnNextPaint();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(QCoreApplication::applicationFilePath()), FromUtf8(text),
                    QMessageBox::Ok, this);
    box.exec();
}

// During a run only ShowPicture and ShowStep reach the screen; everything else shows when the window next
// paints, which is once the run is over or while an error box is open.
void MainWindow::ShowPictureOnNextPaint() {
    ui_->Image1->Show(generator_.Preview());
    ui_->Image1->update();
}

}  // namespace zxmaze
