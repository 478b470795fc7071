#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "app/step_pause.hpp"
#include "generator/maze_generator.hpp"
#include "run/run_display.hpp"
#include "run/run_input.hpp"

class QIcon;
class QLineEdit;
class QMoveEvent;

namespace Ui {
class Form1;
}

namespace zxmaze {

// The program's one window, Form1: the picture, the settings, the button and the status line.
// Both sides of a run's front end: a run reads the window's fields, and shows its picture and
// status in it.
class MainWindow : public QWidget, public RunInput, public RunDisplay {
    Q_OBJECT

public:
    using SeedSource = std::uint64_t (*)();
    static std::uint64_t SeedFromClock();

    // Every press of Button1 seeds its run with nextSeed(); tests pass a fixed one.
    explicit MainWindow(SeedSource nextSeed = SeedFromClock);
    ~MainWindow() override;

    const MazeGenerator& Generator() const { return generator_; }
    const StepPause& Pause() const { return pause_; }

    std::string SettingText(SettingField field) const override;
    std::string CodeText(CodeField field) const override;
    FileCoding Coding() const override;
    bool StepByStep() const override;
    std::string ListingPath() const override { return "labirint.txt"; }
    void ShowPicture(const Picture& picture) override;
    void SetStatus(std::string_view text) override;
    void ShowStep(std::string_view status, const Picture& picture) override;
    void ShowError(std::string_view text) override;

protected:
    void moveEvent(QMoveEvent* event) override;

private slots:
    void Button1Click();
    void RadioGroup1Click();

private:
    static QIcon ProgramIcon();
    void CentreOnScreen();
    void ShowPictureOnNextPaint();

    std::unique_ptr<Ui::Form1> ui_;
    std::array<QLineEdit*, kSettingCount> settingEdits_{};  // in the order of SettingField
    std::array<QLineEdit*, kCodeCount> codeEdits_{};        // in the order of CodeField
    int label7Width_ = 0;                                   // as designed, before any status
    bool centredWithFrame_ = false;                         // once the window manager has framed the window
    MazeGenerator generator_;
    StepPause pause_;
    SeedSource nextSeed_;
};

}  // namespace zxmaze
