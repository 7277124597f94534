#pragma once

#include "hostplatform_global.h"

#include <QMainWindow>

// A host document window.
class HOST_EXPORT KMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit KMainWindow(QWidget* parent = nullptr);
    ~KMainWindow() override;

    // False while the window takes no user interaction (a modal host flow).
    bool isOperable() const;
    void setOperable(bool operable);

private:
    Q_DISABLE_COPY(KMainWindow)

    bool m_operable = true;
};
