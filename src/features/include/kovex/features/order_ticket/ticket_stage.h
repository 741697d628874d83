// Where the order ticket's review, preview and send flow stands, and what the ticket works on.
#pragma once

#include <kovex/features/order_ticket/ticket_intent.h>

#include <kovex/core/option_symbol.h>
#include <kovex/core/orders/order_reply.h>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace kovex::features::order_ticket {

namespace stage {
struct Form {
    bool operator==(Form const&) const = default;
};
struct PreviewRequested {
    bool operator==(PreviewRequested const&) const = default;
};
struct Preview {
    core::PreviewCosts costs;
    bool operator==(Preview const&) const = default;
};
struct Sending {
    // An update's working order with the terms just sent: the Update target takes it once the
    // update is accepted.
    std::optional<UpdatableOrder> update {};
    bool operator==(Sending const&) const = default;
};
// The last request ended with this text (a refusal or a partial outcome); editing goes on.
struct Result {
    std::string text;
    bool operator==(Result const&) const = default;
};
struct Review {
    bool operator==(Review const&) const = default;
};
struct CancellingExits {
    bool operator==(CancellingExits const&) const = default;
};
} // namespace stage

// In this order: the index is what key presses and the submit press remember.
using TicketStage = std::variant<stage::Form, stage::PreviewRequested, stage::Preview, stage::Sending, stage::Result,
    stage::Review, stage::CancellingExits>;

// Form and Result: the only stages in which the ticket may be edited.
inline bool stage_is_editable(TicketStage const& stage)
{
    return std::holds_alternative<stage::Form>(stage) || std::holds_alternative<stage::Result>(stage);
}

namespace target {
struct New {
    bool operator==(New const&) const = default;
};
// A held position whose exits the ticket sets.
struct Protect {
    core::SymbolParts position;
    bool is_long { false };
};
// A working order being changed.
struct Update {
    UpdatableOrder order;
    bool operator==(Update const&) const = default;
};
} // namespace target

using TicketTarget = std::variant<target::New, target::Protect, target::Update>;

inline bool is_new_target(TicketTarget const& target)
{
    return std::holds_alternative<target::New>(target);
}

inline target::Protect const* protect_target(TicketTarget const& target)
{
    return std::get_if<target::Protect>(&target);
}

inline target::Update const* update_target(TicketTarget const& target)
{
    return std::get_if<target::Update>(&target);
}

} // namespace kovex::features::order_ticket
