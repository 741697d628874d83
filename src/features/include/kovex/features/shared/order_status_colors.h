// The colours of an order status badge in the order history: its text and its background tint,
// each one role of the App's active palette as 0x00RRGGBB.
#pragma once

#include <kovex/core/orders/order_vocabulary.h>

#include <gui/app.h>

#include <cstdint>

namespace kovex::features {

// `up` for Partial and Filled, `down` for Canceled, Rejected and Expired, `text_muted` for the
// unknown status, `text` for every other value (also values beyond the known ones).
std::uint32_t order_status_text_color(core::OrderStatus status, gui::App& app);

// `up_bg` for Partial and Filled, `down_bg` for Canceled, Rejected and Expired, `hover_bg` for
// every other value.
std::uint32_t order_status_bg_color(core::OrderStatus status, gui::App& app);

} // namespace kovex::features
