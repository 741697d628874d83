// The markdown view's block callbacks: a block of the shared document through markdown_block.
#include <kovex/kit/markdown/markdown_block_callback.h>

#include <gui/elements/div.h>

#include <utility>

namespace kovex::kit {

namespace {

// Makes callbacks that draw one block by its index out of a document and options held through
// shared pointers, so both stay alive as long as a callback needs them. Both kinds draw through
// draw_block, which turns a null document or null options into an empty div. The plain callback
// can be called again and again; the once callback lets go of its pointers after its first draw.
gui::AnyElement draw_block(MarkdownDocument const* document, MarkdownOptions const* options, std::size_t index,
    gui::Window& window, gui::App& app)
{
    if (!document || !options)
        return gui::AnyElement(gui::div());
    return markdown_block(document->prefix, document->blocks, index, *options, window, app);
}

} // namespace

MarkdownBlockCallback markdown_block_callback(
    std::shared_ptr<MarkdownDocument const> document, std::shared_ptr<MarkdownOptions const> options)
{
    return [document = std::move(document), options = std::move(options)](std::size_t index, gui::Window& window,
               gui::App& app) { return draw_block(document.get(), options.get(), index, window, app); };
}

MarkdownBlockCallback markdown_block_callback_once(
    std::shared_ptr<MarkdownDocument const> document, std::shared_ptr<MarkdownOptions const> options)
{
    return [document = std::move(document), options = std::move(options)](
               std::size_t index, gui::Window& window, gui::App& app) mutable {
        auto element = draw_block(document.get(), options.get(), index, window, app);
        // Released only after the draw, which reads through references into both objects. A second
        // call finds null pointers and yields the empty div.
        document.reset();
        options.reset();
        return element;
    };
}

} // namespace kovex::kit
