/*
 * Builds a mock document window for the sandbox: host buttons and a file title across the top, a
 * text area and a status bar showing the path. The module's button arrives later through
 * addModuleButton() and is held weakly, so callers of moduleButton() must be ready for null.
 */
#include "documentwindow.h"

#include <krbquicktoolbar.h>
#include <ktoolbutton.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>

static KToolButton* hostButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& text) {
    auto* b = new KToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setText(text);
    b->setToolTip(text);
    b->setButtonStyle(1);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    return b;
}

DocumentWindow::DocumentWindow(const QString& name, const QString& filePath, QWidget* parent)
    : KMainWindow(parent)
    , m_filePath(filePath) {
    // The object name is the window's identity: name() returns it.
    setObjectName(name);
    setWindowTitle(QStringLiteral("%1 - Sandbox host").arg(QFileInfo(filePath).fileName()));

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 4, 6, 4);
    m_toolbar = new KRbQuickToolbar(top);
    m_toolbar->addButton(hostButton(m_toolbar, QStyle::SP_DialogSaveButton, tr("Save")));
    m_toolbar->addButton(hostButton(m_toolbar, QStyle::SP_ArrowBack, tr("Undo")));
    m_toolbar->addButton(hostButton(m_toolbar, QStyle::SP_ArrowForward, tr("Redo")));
    m_toolbar->addButton(hostButton(m_toolbar, QStyle::SP_FileDialogDetailedView, tr("Print")));
    auto* title = new QLabel(QFileInfo(filePath).fileName(), top);
    title->setStyleSheet(QStringLiteral("color: #4a5566;"));
    topLayout->addWidget(m_toolbar, 1);
    topLayout->addWidget(title);
    // Takes the place of the menu bar, so the toolbar spans the full width.
    setMenuWidget(top);

    auto* document = new QPlainTextEdit(this);
    document->setAccessibleName(tr("Document"));
    document->setPlainText(tr("%1\n\nThe figures below show where the project stands "
                              "at the end of the quarter.\n")
                               .arg(QFileInfo(filePath).completeBaseName()));
    setCentralWidget(document);
    statusBar()->showMessage(filePath);
    resize(720, 320);
}

// The toolbar gets the button after the four added by the constructor. Null clears the stored
// pointer and leaves the toolbar alone.
void DocumentWindow::addModuleButton(QWidget* button) {
    m_moduleButton = button;
    if (button)
        m_toolbar->addButton(button);
}

QAbstractButton* DocumentWindow::moduleButton() const {
    // Null before a button is added, after it is destroyed, or when the widget is no
    // QAbstractButton.
    return qobject_cast<QAbstractButton*>(m_moduleButton.data());
}
