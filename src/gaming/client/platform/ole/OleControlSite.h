#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gaming/client/platform/ole/OleControl.h"

namespace gaming::client::ole {

class OleFrame;

// One event of the control's default event interface.
struct OleEvent {
    int32_t type = 0;                // the event's dispatch id
    std::vector<Variant> arguments;  // in parameter order; absent ones are missing at the end
};

// One property-change notification.
struct OlePropertyChange {
    int32_t dispId = 0;
    bool changed = true;  // false: the control asks whether it may change the property
};

// The site on a frame that holds one control created by ProgID. It gives
// out the control's automation interface, performs verbs, and delivers the
// control's events, property changes and the site's focus to listeners, all
// on the UI thread.
class OleControlSite : public QWidget {
    Q_OBJECT
public:
    // Creates the control registered under progId inside the frame; throws
    // OleError (CannotCreateObject) when there is none or it cannot be made.
    OleControlSite(OleFrame* frame, int style, const std::string& progId);
    ~OleControlSite() override;

    const std::string& getProgId() const { return progId_; }
    int getStyle() const { return style_; }

    // The control's automation interface (null when it has none).
    std::shared_ptr<Dispatch> getControlDispatch() const;
    std::shared_ptr<OleControl> getControl() const { return control_; }
    QWidget* getView() const { return view_; }

    HResult doVerb(int32_t verb);
    void deactivateInPlaceClient();

    void addEventListener(int32_t eventId, std::function<void(const OleEvent&)> listener);
    void addPropertyListener(int32_t dispId, std::function<void(const OlePropertyChange&)> listener);
    void addFocusListener(std::function<void()> listener);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    class Sink;
    void deliverEvent(const OleEvent& event);
    void deliverPropertyChange(const OlePropertyChange& change);

    std::string progId_;
    int style_;
    std::shared_ptr<OleControl> control_;
    QWidget* view_ = nullptr;
    std::shared_ptr<Sink> sink_;
    std::multimap<int32_t, std::function<void(const OleEvent&)>> eventListeners_;
    std::multimap<int32_t, std::function<void(const OlePropertyChange&)>> propertyListeners_;
    std::vector<std::function<void()>> focusListeners_;
};

}  // namespace gaming::client::ole
