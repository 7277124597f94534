#pragma once

#include "ktoolbutton.h"

// Tool button of variable length for the quick toolbar; the toolbar calls the
// two length operations while it distributes room. A button that cannot change
// its length answers false and leaves outFlag alone.
class HOST_EXPORT KRbVarientLengthToolButton : public KToolButton {
    Q_OBJECT
public:
    explicit KRbVarientLengthToolButton(QWidget* parent = nullptr);
    ~KRbVarientLengthToolButton() override;

    virtual bool _tryShrinkingLength(int delta, bool* outFlag);
    virtual bool _tryExpandingLength(int delta, bool* outFlag);

private:
    Q_DISABLE_COPY(KRbVarientLengthToolButton)
};
