#include "editor/settings/preferences.h"

#include "core/platform/ansi_code_page.h"
#include "core/settings/editor_settings.h"
#include "editor/platform/ansi_qstring.h"
#include "editor/platform/dialog_keys.h"
#include "editor/platform/error_box.h"
#include "editor/platform/file_chooser.h"
#include "editor/platform/guarded_slot.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

namespace margrove {

namespace {

// The edit boxes hold 8-bit text: whatever they show or give back has been
// through the ANSI code page, so characters it lacks become "?".
QString throughCodePage(const std::u16string& text) {
    return qStringFromAnsi(wideToAnsi(text));
}

std::u16string fromBox(const QLineEdit* box) {
    return ansiToWide(wideToAnsi(box->text().toStdU16String()));
}

template <typename Control> Control* control(QWidget* parent, const char* name, QRect geometry) {
    auto* widget = new Control(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* pushButton = control<QPushButton>(parent, name, geometry);
    pushButton->setText(QString::fromLatin1(caption));
    // Enter never presses OK or Cancel on its own.
    pushButton->setAutoDefault(false);
    pushButton->setDefault(false);
    return pushButton;
}

// Labels size themselves to their text, from their designed top left corner.
QLabel* label(QWidget* parent, const char* name, const char* caption, QPoint topLeft) {
    auto* text = new QLabel(QString::fromLatin1(caption), parent);
    text->setObjectName(QString::fromLatin1(name));
    text->move(topLeft);
    text->adjustSize();
    return text;
}

} // namespace

Tpref::Tpref(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("pref"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    createControls();
    setTabOrders();
    connectButtons();
    useDialogKeys(*this);
    // The designed size, or wider where a switch's text needs it.
    const int switchesRight =
        std::max(CheckBox1->geometry().right(), CheckBox2->geometry().right());
    resize(std::max(DesignedClientWidth, switchesRight + 9), DesignedClientHeight);
    // Smaller, OK and Cancel would leave the window.
    setMinimumSize(size());
    move(234, 230);
}

void Tpref::createControls() {
    RadioButton1 = control<QRadioButton>(this, "RadioButton1", {80, 8, 49, 17});
    RadioButton1->setText(QStringLiteral("PSX"));
    RadioButton2 = control<QRadioButton>(this, "RadioButton2", {168, 8, 49, 17});
    RadioButton2->setText(QStringLiteral("PSP"));

    Label1 = label(this, "Label1", "autosave", {232, 24});
    // The heading stays above the column of switches, inside the window, even
    // when our font is wider than the designed 44 pixels.
    const int headingRight = 232 + 44;
    Label1->move(std::min(232, headingRight - Label1->width()), 24);

    TntLabel1 = label(this, "TntLabel1", "Quicksave Location", {8, 32});
    Edit1 = control<QLineEdit>(this, "Edit1", {8, 48, 209, 21});
    Button1 = button(this, "Button1", "...", {224, 48, 33, 21});
    TntCheckBox1 = control<QCheckBox>(this, "TntCheckBox1", {264, 48, 17, 17});

    TntLabel2 = label(this, "TntLabel2", "TEST.EVT location", {8, 80});
    Edit2 = control<QLineEdit>(this, "Edit2", {8, 96, 209, 21});
    Button2 = button(this, "Button2", "...", {224, 96, 33, 21});
    TntCheckBox2 = control<QCheckBox>(this, "TntCheckBox2", {264, 96, 17, 17});

    TntLabel3 = label(this, "TntLabel3", "ISO location", {8, 128});
    Edit3 = control<QLineEdit>(this, "Edit3", {8, 144, 209, 21});
    Button3 = button(this, "Button3", "...", {224, 144, 33, 21});
    TntCheckBox3 = control<QCheckBox>(this, "TntCheckBox3", {264, 144, 17, 17});

    TntLabel4 = label(this, "TntLabel4", "ATTACK.OUT location", {8, 176});
    Edit4 = control<QLineEdit>(this, "Edit4", {8, 192, 209, 21});
    Button6 = button(this, "Button6", "...", {224, 192, 33, 21});
    TntCheckBox4 = control<QCheckBox>(this, "TntCheckBox4", {264, 192, 17, 17});

    CheckBox1 = control<QCheckBox>(this, "CheckBox1", {8, 224, 265, 17});
    CheckBox1->setText(QStringLiteral("automatic save when the editor is disabled"));
    CheckBox2 = control<QCheckBox>(this, "CheckBox2", {8, 240, 265, 17});
    CheckBox2->setText(QStringLiteral("automatic save when switching events"));
    // The switches widen where their texts need more than the designed width.
    for (QCheckBox* box : {CheckBox1, CheckBox2})
        box->resize(std::max(box->width(), box->sizeHint().width()), box->height());

    Button4 = button(this, "Button4", "OK", {40, 264, 97, 33});
    Button5 = button(this, "Button5", "Cancel", {160, 264, 89, 33});
}

void Tpref::setTabOrders() {
    const QList<QWidget*> order = {TntCheckBox1, TntCheckBox2, TntCheckBox3, Button1, Button2,
                                   Button3,      CheckBox1,    CheckBox2,    Edit1,   Edit2,
                                   Edit3,        RadioButton1, RadioButton2, Button4, Button5,
                                   TntCheckBox4, Button6,      Edit4};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Tpref::connectButtons() {
    connect(Button1, &QPushButton::clicked, this, guardedSlot(this, &Tpref::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guardedSlot(this, &Tpref::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guardedSlot(this, &Tpref::Button3Click));
    connect(Button6, &QPushButton::clicked, this, guardedSlot(this, &Tpref::Button6Click));
    // OK closes with its result whatever the save did: the new values are in
    // EditorSettings already, and a failed save has been reported.
    connect(Button4, &QPushButton::clicked, this, [this] {
        runGuarded([this] { Button4Click(); });
        accept();
    });
    connect(Button5, &QPushButton::clicked, this, &QDialog::reject);
}

void Tpref::showEvent(QShowEvent* event) {
    // A window restored by the window system keeps what the user has entered.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void Tpref::FormShow() {
    Edit1->setText(throughCodePage(EditorSettings.path_quicksave));
    Edit2->setText(throughCodePage(EditorSettings.path_testevt));
    Edit3->setText(throughCodePage(EditorSettings.path_iso));
    Edit4->setText(throughCodePage(EditorSettings.path_attackout));
    TntCheckBox1->setChecked(EditorSettings.autosave_targets[AutosaveQuicksave]);
    TntCheckBox2->setChecked(EditorSettings.autosave_targets[AutosaveTestEvt]);
    TntCheckBox3->setChecked(EditorSettings.autosave_targets[AutosaveIso]);
    TntCheckBox4->setChecked(EditorSettings.autosave_targets[AutosaveAttackOut]);
    RadioButton1->setChecked(!EditorSettings.IsPSP);
    RadioButton2->setChecked(EditorSettings.IsPSP);
    CheckBox1->setChecked(EditorSettings.autosave_triggers[AutosaveWhenDisabled]);
    CheckBox2->setChecked(EditorSettings.autosave_triggers[AutosaveWhenSwitching]);
}

void Tpref::browse(QLineEdit* target, const char* filter) {
    std::optional<QString> chosen =
        fileChooser().chooseExistingFile(this, QDir::currentPath(), QString::fromLatin1(filter));
    if (chosen)
        target->setText(throughCodePage(chosen->toStdU16String()));
}

void Tpref::Button1Click() {
    browse(Edit1, "pSX quicksaves (*.psx)|*.psv|All (*.*)|*.*");
}

void Tpref::Button2Click() {
    browse(Edit2, "Event File (*.EVT)|*.EVT|All (*.*)|*.*");
}

void Tpref::Button3Click() {
    browse(Edit3, "Playstation Image (*.BIN, *.ISO, *.IMG)|*.BIN;*.ISO;*.IMG|All (*.*)|*.*");
}

void Tpref::Button6Click() {
    browse(Edit4, "ATTACK.OUT|ATTACK.OUT|All (*.*)|*.*");
}

void Tpref::Button4Click() {
    EditorSettings.IsPSP = RadioButton2->isChecked();
    EditorSettings.path_quicksave = fromBox(Edit1);
    EditorSettings.path_testevt = fromBox(Edit2);
    EditorSettings.path_iso = fromBox(Edit3);
    EditorSettings.path_attackout = fromBox(Edit4);
    EditorSettings.autosave_targets[AutosaveQuicksave] = TntCheckBox1->isChecked();
    EditorSettings.autosave_targets[AutosaveTestEvt] = TntCheckBox2->isChecked();
    EditorSettings.autosave_targets[AutosaveIso] = TntCheckBox3->isChecked();
    EditorSettings.autosave_targets[AutosaveAttackOut] = TntCheckBox4->isChecked();
    EditorSettings.autosave_triggers[AutosaveWhenDisabled] = CheckBox1->isChecked();
    EditorSettings.autosave_triggers[AutosaveWhenSwitching] = CheckBox2->isChecked();
    SaveSettings();
}

} // namespace margrove
