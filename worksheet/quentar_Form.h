#pragma once
// The worksheet, the program's main window: a description, eight labelled
// numeric fields, the choice of difference test, free-text notes, and the
// buttons that start the analysis, clear the stored control data and end the
// program. It computes nothing itself: the keystroke checks come from
// Raruzid_Izivid_Oravuv, the stored data from the control-data file, and
// "Berechnen" hands the fields to the analysis and its report to the viewer.

#include <QWidget>

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmTemplate : public QWidget {
    Q_OBJECT

public:
    // data_folder replaces the executable's folder as the home of the
    // control-data file (tests give each run a folder of its own). The
    // creation handler runs here, so a failed load is reported before the
    // window is shown.
    explicit TfrmTemplate(std::optional<std::string> data_folder = std::nullopt, QWidget* parent = nullptr);

    QPlainTextEdit* DescripFld;
    QFrame* Panel3;
    QLabel* lblComments;
    QPlainTextEdit* memoComments;
    QFrame* Panel1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;
    QLineEdit *txtInput1, *txtInput2, *txtInput3, *txtInput4, *txtInput5, *txtInput6, *txtInput7, *txtinput8;
    QFrame* pan1;
    QPushButton* cmdCompute;
    QPushButton* btnclearData;
    QPushButton* ExitBtn;

    std::array<QLineEdit*, 8> Fields() const;
    std::array<QLabel*, 8> Labels() const;

    // The control-data file beside the executable, computed on every use.
    std::string Data_file_path() const;
    void LoadPreviousData();
    void SaveCurrentData();

    // How many lines the notes memo displays, a wrapped line counting as
    // several and an empty end after a final line break not at all.
    int Comments_displayed_lines() const;

    // Draws the posterior samples of the extras for the control figures in
    // fields 1 to 6 on a thread of the form's own, so that "Berechnen" with
    // the extras on finds them drawn. Shows nothing; figures that do not pass
    // the checks draw nothing, and so does a call while a draw is under way.
    void Draw_extras_ahead();

    void FormCreate();
    void FormShow();
    void DescripFldChange();
    void memoCommentsEnter();
    void memoCommentsKeyUp(bool enter_key);
    void memoCommentsExit();
    void cmdComputeClick();
    void btnclearDataClick();
    void ExitBtnClick();

    // The eight fields behave alike: a typed character goes through the
    // keystroke filter (0 drops it), a released key enforces the length.
    void txtInput1KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput2KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput3KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput4KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput5KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput6KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput7KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtinput8KeyPress(char32_t& Key) { Input_key_press(Key); }
    void txtInput1KeyUp() { Input_key_up(txtInput1); }
    void txtInput2KeyUp() { Input_key_up(txtInput2); }
    void txtInput3KeyUp() { Input_key_up(txtInput3); }
    void txtInput4KeyUp() { Input_key_up(txtInput4); }
    void txtInput5KeyUp() { Input_key_up(txtInput5); }
    void txtInput6KeyUp() { Input_key_up(txtInput6); }
    void txtInput7KeyUp() { Input_key_up(txtInput7); }
    void txtinput8KeyUp() { Input_key_up(txtinput8); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Create_controls();
    void Set_tab_order();
    void Input_key_press(char32_t& Key);
    void Input_key_up(QLineEdit* field);
    bool Field_event(int index, QEvent* event);
    bool Comments_event(QEvent* event);
    void Let_tab_reach_checked_test();
    void Set_comments_height(int height);
    void Keep_comments_within_limit();
    std::array<std::string, 8> Field_texts() const;
    std::array<std::string, 8> Label_captions() const;

    std::optional<std::string> data_folder;
    bool centred = false;
    std::atomic<bool> draw_ahead_done{true};
    // Last, so that it is joined before anything else of the form goes.
    std::jthread drawing_ahead;
};

extern TfrmTemplate* frmTemplate;

// The test of the latest run as the worksheet's integer (1: unstandardized,
// else revised standardized; see analysis::Difference_test_of). "Berechnen"
// sets it once the control data are stored.
extern int Test_choice;
