/*
 * Postpones a widget's setup to its first setVisible(true), through a template layered over the
 * widget class.
 */
#pragma once

#include <QVariant>
#include <QWidget>

// Runs delayInit() once, just before the widget is first shown.
template <typename T>
class KLiteUiDelayInit : public T {
public:
    using T::T;

    void setVisible(bool visible) override {
        if (visible && !initialized) {
            // Set before delayInit(), so a nested setVisible(true) from there does not run it
            // again.
            initialized = true;
            this->setProperty("_initializing_", true);
            delayInit();
            this->setProperty("_initializing_", false);
        }
        T::setVisible(visible);
    }

protected:
    virtual void delayInit() = 0;

    bool initialized = false;
};
