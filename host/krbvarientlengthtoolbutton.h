#pragma once

#include "ktoolbutton.h"

// Tool button of variable length for the quick toolbar; the toolbar calls the
// two length operations while it distributes room.
class HOST_EXPORT KRbVarientLengthToolButton : public KToolButton
{
    Q_OBJECT
public:
    explicit KRbVarientLengthToolButton(QWidget* parent = nullptr);
    ~KRbVarientLengthToolButton() override;

    virtual bool _tryShrinkingLength(int delta, bool* outFlag);
    virtual bool _tryExpandingLength(int delta, bool* outFlag);
};
