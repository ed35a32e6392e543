/*
 * Stands in for an automation object and the control that owns it, so that wrapper code can be
 * tested without a real one. A test first sets the answers, then lets the code under test call in,
 * and afterwards reads what was recorded. Calls arrive through the dispatch and are logged before
 * they are answered. Notifications run the other way: the test raises them on the control, which
 * passes them to the sink the code under test has set.
 */
#pragma once
// A scriptable automation object and control for the wrapper and host tests:
// every call is recorded, every answer can be set.

#include <QWidget>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/platform/ole/Dispatch.h"
#include "gaming/client/platform/ole/MemberTypeInfo.h"
#include "gaming/client/platform/ole/OleControl.h"

namespace fakeole {

using namespace gaming::client::ole;

// Keeps whether a result was asked for, not the result pointer, which need not outlive the call.
struct Call {
    int32_t dispId = 0;
    uint32_t lcid = 0;
    uint16_t flags = 0;
    DispParams params;
    bool wantsResult = false;
};

class FakeDispatch : public Dispatch {
public:
    // Answers a call: fill *result (when given) and return the result code.
    std::function<HResult(const Call&, Variant*)> answer = [](const Call&, Variant*) { return S_OK; };
    std::map<std::string, int32_t> names;
    std::shared_ptr<MemberTypeInfo> typeInfo;

    std::vector<Call> calls;
    std::vector<std::pair<std::string, uint32_t>> lookups;
    // Calls and lookups in one sequence ("lookup X", "invoke 7").
    std::vector<std::string> journal;
    // Only a counter: reaching zero destroys nothing, because shared_ptr owns the object. A test
    // can therefore still read it after the last release, and one release too many shows as -1.
    std::atomic<int> refs{0};

    uint32_t addRef() override { return ++refs; }
    uint32_t release() override { return --refs; }

    HResult invoke(int32_t dispId, uint32_t lcid, uint16_t flags, const DispParams& params,
                   Variant* result) override {
        Call c{dispId, lcid, flags, params, result != nullptr};
        // Recorded before answering, so a call that fails is logged too, and an answer that looks
        // at last() sees the call it is answering.
        calls.push_back(c);
        journal.push_back("invoke " + std::to_string(dispId));
        return answer(c, result);
    }
    HResult getIDsOfNames(const std::vector<std::string>& n, uint32_t lcid,
                          std::vector<int32_t>& ids) override {
        // All names are logged before the first is resolved, so an unknown name does not cut the
        // record short. The ids found before it stay in the output: asking for a known and then an
        // unknown name leaves one id.
        for (const auto& name : n) {
            lookups.emplace_back(name, lcid);
            journal.push_back("lookup " + name);
        }
        ids.clear();
        for (const auto& name : n) {
            auto it = names.find(name);
            if (it == names.end()) return DISP_E_UNKNOWNNAME;
            ids.push_back(it->second);
        }
        return S_OK;
    }
    HResult getTypeInfo(uint32_t, uint32_t, std::shared_ptr<TypeInfo>& out) override {
        if (!typeInfo) return E_NOTIMPL;
        out = typeInfo;
        return S_OK;
    }

    // Needs at least one recorded call; back() on an empty vector is undefined.
    const Call& last() const { return calls.back(); }
};

// A control whose automation object is a FakeDispatch; its notifications are
// raised by the test.
class FakeControl : public OleControl {
public:
    std::shared_ptr<FakeDispatch> dispatch = std::make_shared<FakeDispatch>();
    bool hasDispatch = true;
    HResult verbAnswer = S_OK;
    std::vector<int32_t> verbs;
    int deactivations = 0;

    std::shared_ptr<Dispatch> getDispatch() override {
        return hasDispatch ? std::static_pointer_cast<Dispatch>(dispatch) : nullptr;
    }
    QWidget* createView(QWidget* site) override { return new QWidget(site); }
    HResult doVerb(int32_t verb) override {
        verbs.push_back(verb);
        return verbAnswer;
    }
    void deactivateInPlace() override { ++deactivations; }
    void setEventSink(std::weak_ptr<OleControlEvents> s) override { sink = std::move(s); }

    void raiseEvent(int32_t id, std::vector<Variant> args) {
        // The sink is held weakly, so a notification raised before one is set, or after its owner
        // is gone, is dropped.
        if (auto s = sink.lock()) s->controlEvent(id, std::move(args));
    }
    void raisePropertyChange(int32_t id, bool request) {
        if (auto s = sink.lock()) s->propertyChange(id, request);
    }

    std::weak_ptr<OleControlEvents> sink;
};

}  // namespace fakeole
