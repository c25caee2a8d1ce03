#pragma once
// TakenOverEvent: a handler that a component puts in the place of another object's event handler (a
// dataset's BeforeClose, a data source's OnDataChange), keeping the handler that was there so that its
// own handler can call it and give it back later.
//
// The installed handler is known by a marker (its shared state), since a std::function has no identity:
// isTakenOver tells a slot that holds such a handler, and giveBack takes exactly this owner's link out of
// the chain, wherever it sits (another owner may have taken the event over after it), so that owners on
// one event may give back in any order. Once given back (or when its owner is gone), a link that somebody
// still holds only forwards to the handler it kept. User-interface thread.

#include <functional>
#include <memory>
#include <utility>

namespace qo {

template <class... Args>
class TakenOverEvent {
public:
    using Event = std::function<void(Args...)>;

    TakenOverEvent() = default;
    TakenOverEvent(const TakenOverEvent&) = delete;
    TakenOverEvent& operator=(const TakenOverEvent&) = delete;
    // The owner gives back before; a forgotten link only forwards from then on.
    ~TakenOverEvent()
    {
        if (FState)
            FState->body = nullptr;
    }

    // Keeps Slot's handler and puts Body in its place. Body calls callKept where it wants.
    void install(Event& Slot, std::function<void(Args...)> Body)
    {
        giveBack(nullptr);
        FState = std::make_shared<State>();
        FState->kept = std::move(Slot);
        FState->body = std::move(Body);
        Slot = Hook{FState};
    }
    bool installed() const { return FState != nullptr; }
    // Calls the kept handler, when there is one.
    void callKept(Args... Arguments) const
    {
        if (FState && FState->kept)
            FState->kept(Arguments...);
    }
    // True when Slot holds a handler installed by some TakenOverEvent of this signature.
    static bool isTakenOver(const Event& Slot) { return Slot.template target<Hook>() != nullptr; }
    // Takes this owner's handler out of the chain that starts at Slot and puts the kept handler in its
    // place. Slot nullptr: the event's holder is gone; only forgets. Safe to call again.
    void giveBack(Event* Slot)
    {
        std::shared_ptr<State> state = std::move(FState);
        if (!state)
            return;
        state->body = nullptr;
        for (Event* link = Slot; link && *link;) {
            const Hook* hook = link->template target<Hook>();
            if (!hook)
                break;
            if (hook->state == state) {
                Event kept = state->kept;
                *link = std::move(kept);
                break;
            }
            link = &hook->state->kept;
        }
    }

private:
    struct State {
        Event kept;
        std::function<void(Args...)> body;
    };
    struct Hook {
        std::shared_ptr<State> state;
        void operator()(Args... Arguments) const
        {
            const std::shared_ptr<State> alive = state; // the call may give the handler back
            if (alive->body)
                alive->body(Arguments...);
            else if (alive->kept)
                alive->kept(Arguments...);
        }
    };
    std::shared_ptr<State> FState;
};

} // namespace qo
