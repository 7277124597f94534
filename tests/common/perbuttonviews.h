#pragma once

// A host's button views kept as most hosts keep them: one view object per
// button, made when the module first asks for it and freed when the module
// releases the button. A view the module uses after the release is freed
// memory, which the scribbling allocator and AddressSanitizer both catch.
// Every call a view receives is reported as "ButtonView::operation".

#include "host/ikcabuttonview.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace vdrtest {

class PerButtonViews {
public:
    using Report = std::function<void(const QString& call)>;

    explicit PerButtonViews(Report reportCall)
        : report(std::move(reportCall)) {}

    // The view of a live button, made on first use; null for no button.
    zizuredarazar::IKCAButtonView* viewFor(const QPointer<QWidget>& button) {
        if (!button)
            return nullptr;
        std::unique_ptr<View>& view = views[button.data()];
        if (!view)
            view = std::make_unique<View>(this);
        return view.get();
    }
    void release(const QPointer<QWidget>& button) { views.erase(button.data()); }
    int liveViews() const { return int(views.size()); }

private:
    class View : public zizuredarazar::IKCAButtonView {
    public:
        explicit View(PerButtonViews* keeper)
            : owner(keeper) {}
        void showPanel(int, const zizuredarazar::KCAStateInfo&,
                       const zizuredarazar::KCAStateRelatedItemInfo&, const QJsonObject&) override {
            owner->report(QStringLiteral("ButtonView::showPanel"));
        }
        void showToolTip(const QPoint&) override {
            owner->report(QStringLiteral("ButtonView::showToolTip"));
        }
        void notify(const QString& name, const QJsonObject&) override {
            owner->report(QStringLiteral("ButtonView::notify ") + name);
        }

    private:
        PerButtonViews* owner;
    };

    Report report;
    std::map<const QWidget*, std::unique_ptr<View>> views;
};

} // namespace vdrtest
