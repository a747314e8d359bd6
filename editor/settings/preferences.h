#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace margrove {

// The preferences dialog: the platform, four file locations and the autosave
// switches. Every showing fills the controls from EditorSettings; OK copies
// them back and saves; Cancel and the window's close box change nothing.
class Tpref : public QDialog {
    Q_OBJECT

public:
    explicit Tpref(QWidget* parent = nullptr);

    // The designed client area.
    static constexpr int DesignedClientWidth = 281;
    static constexpr int DesignedClientHeight = 299;

    QRadioButton* RadioButton1; // "PSX"
    QRadioButton* RadioButton2; // "PSP"
    QLabel* Label1;             // "autosave"
    QLabel* TntLabel1;
    QLabel* TntLabel2;
    QLabel* TntLabel3;
    QLabel* TntLabel4;
    QLineEdit* Edit1; // quicksave
    QLineEdit* Edit2; // TEST.EVT
    QLineEdit* Edit3; // disc image
    QLineEdit* Edit4; // ATTACK.OUT
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button6;
    QCheckBox* TntCheckBox1;
    QCheckBox* TntCheckBox2;
    QCheckBox* TntCheckBox3;
    QCheckBox* TntCheckBox4;
    QCheckBox* CheckBox1; // autosave when the editor is disabled
    QCheckBox* CheckBox2; // autosave when switching events
    QPushButton* Button4; // "OK"
    QPushButton* Button5; // "Cancel"

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void setTabOrders();
    void connectButtons();
    void browse(QLineEdit* target, const char* filter);
};

} // namespace margrove
