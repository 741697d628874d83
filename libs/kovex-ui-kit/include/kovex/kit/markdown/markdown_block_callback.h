// The block callback of a markdown view that draws its document block by block (a list that
// asks for the blocks it shows): block i of a shared parsed document, drawn as the document
// renderer draws it.
#pragma once

#include <kovex/kit/markdown/markdown_document.h>
#include <kovex/kit/markdown/markdown_model.h>

#include <gui/app.h>
#include <gui/element.h>
#include <gui/window.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovex::kit {

// A parsed text with the id prefix its blocks' ids are made from.
struct MarkdownDocument {
    std::string prefix {};
    std::vector<MarkdownBlock> blocks {};
};

using MarkdownBlockCallback = std::function<gui::AnyElement(std::size_t index, gui::Window&, gui::App&)>;

// Draws block `index` of the document with the options (its wrapper and gap included); callable
// any number of times. An index past the blocks draws an empty element.
MarkdownBlockCallback markdown_block_callback(
    std::shared_ptr<MarkdownDocument const> document, std::shared_ptr<MarkdownOptions const> options);

// The same for one call: the callback lets go of the document and the options once it has drawn
// its block, and any later call draws an empty element.
MarkdownBlockCallback markdown_block_callback_once(
    std::shared_ptr<MarkdownDocument const> document, std::shared_ptr<MarkdownOptions const> options);

} // namespace kovex::kit
