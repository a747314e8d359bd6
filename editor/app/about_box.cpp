#include "editor/app/about_box.h"

#include "editor/platform/dialog_keys.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace margrove {

namespace {

// A line as large as its text, centred where the design centres it.
QLabel* centredLabel(QWidget* parent, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->adjustSize();
    label->move(geometry.center().x() - label->width() / 2, geometry.top());
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(298, 190);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 281, 137);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);

    centredLabel(panel, QStringLiteral("Margrove 1.00 pre-alpha"), {74, 16, 129, 13})
        ->setObjectName(QStringLiteral("ProductName"));
    centredLabel(panel, QStringLiteral("Written by the Margrove developers"), {115, 40, 47, 13})
        ->setObjectName(QStringLiteral("Version"));
    centredLabel(panel, QStringLiteral("A Margrove project production"), {53, 80, 171, 13});
    centredLabel(panel, QStringLiteral("https://margrove.example.org"), {72, 104, 132, 13})
        ->setObjectName(QStringLiteral("Comments"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(111, 156, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    useDialogKeys(*this);
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the screen, not on the main window.
    if (!event->spontaneous())
        move(screen()->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace margrove
