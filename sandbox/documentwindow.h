#pragma once

#include <kmainwindow.h>

#include <QPointer>

class KRbQuickToolbar;
class QAbstractButton;
class QPlainTextEdit;

// A host document window: a quick toolbar with a few host buttons and the
// module's file-state button, a document and a status bar.
class DocumentWindow : public KMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY(DocumentWindow)
public:
    DocumentWindow(const QString& name, const QString& filePath, QWidget* parent = nullptr);

    QString name() const { return objectName(); }
    QString filePath() const { return m_filePath; }
    KRbQuickToolbar* quickToolbar() const { return m_toolbar; }

    // Takes the module's button into the toolbar, after the host's own ones.
    void addModuleButton(QWidget* button);
    QAbstractButton* moduleButton() const;

private:
    QString m_filePath;
    KRbQuickToolbar* m_toolbar = nullptr;
    QPointer<QWidget> m_moduleButton;
};
