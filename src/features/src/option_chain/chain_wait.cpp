// The option chain's wait for its expiries or contracts: the request, its time limit and its end.
#include <kovex/features/option_chain/chain_wait.h>
#include <kovex/features/option_chain/option_chain_view.h>

#include <kovex/app/ports/network_port.h>
#include <kovex/kit/prim/failed_state.h>

#include <utility>

namespace kovex::features::option_chain {

namespace {

// Fails the wait with the no-answer detail once the limit passes, unless a newer wait took its
// place. The request stays asked: its answer still shows if it comes. The task only changes
// fields, so that it never drops itself.
gui::Task<> answer_limit(gui::WeakEntity<OptionChainView> view, std::uint64_t generation, gui::App& app)
{
    co_await gui::timer(app::rest_time_limit());
    view.update(app, [&](OptionChainView& v, gui::Context<OptionChainView>& cx) {
        if (v.wait.generation != generation || !v.wait.request || v.wait.failure)
            return;
        v.wait.failure = kit::no_answer_detail(app::rest_time_limit());
        cx.notify();
    });
}

void start_chain_wait(ChainWait& wait, ChainRequest request, gui::Context<OptionChainView>& cx)
{
    wait.request = request;
    wait.failure.reset();
    wait.limit = cx.spawn([generation = ++wait.generation](gui::WeakEntity<OptionChainView> self, gui::App& app) {
        return answer_limit(std::move(self), generation, app);
    });
}

} // namespace

void ask_option_data(OptionChainView& view, ChainRequest request, gui::Context<OptionChainView>& cx)
{
    bool waits = false;
    if (request == ChainRequest::Expiries) {
        if (view.send)
            view.send(net::command::RequestOptionExpiries { view.underlying });
        waits = !view.expiries_loaded;
    } else {
        if (!view.selected_expiry)
            return;
        if (view.send)
            view.send(net::command::RequestOptionContracts { view.underlying, *view.selected_expiry });
        waits = !view.chain;
    }
    if (waits)
        start_chain_wait(view.wait, request, cx);
}

void drop_chain_wait(ChainWait& wait)
{
    wait.request.reset();
    wait.failure.reset();
    wait.limit = {};
}

void receive_option_failure(
    OptionChainView& view, net::event::OptionRequestFailed const& failure, gui::Context<OptionChainView>& cx)
{
    auto const failed = failure.expiry_key ? ChainRequest::Contracts : ChainRequest::Expiries;
    if (view.wait.request != failed || failure.root != view.underlying
        || (failure.expiry_key && failure.expiry_key != view.selected_expiry))
        return;
    view.wait.request.reset();
    view.wait.limit = {};
    view.wait.failure = failure.message;
    cx.notify();
}

void retry_option_chain(OptionChainView& view, gui::Context<OptionChainView>& cx)
{
    if (!view.wait.failure)
        return;
    ask_option_data(view, view.expiries_loaded ? ChainRequest::Contracts : ChainRequest::Expiries, cx);
    cx.notify();
}

} // namespace kovex::features::option_chain
