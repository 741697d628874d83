// Fluent setters of elements, written once and declared for both value categories.
#pragma once

#include <utility>

// Declares the fluent setter `signature` of class `Self`, whose body is the statements after
// it, as two overloads:
// - on a named element (`&`) it changes the element in place and returns it, so that an
//   element can be built in steps (`auto row = div(); row.flex_col(); row.child(...);`);
// - on a temporary (`&&`) it returns the element as an rvalue, so that a chain
//   (`div().flex().gap_x(px(8))`) still ends in a move into the tree.
// Write it as a member declaration, with a semicolon after it:
//     GUI_SETTER(Self, w(Length width), style().width = width);
// Setters that are templates write their two overloads by hand.
#define GUI_SETTER(Self, signature, ...)                                                                               \
    Self& signature&                                                                                                   \
    {                                                                                                                  \
        __VA_ARGS__;                                                                                                   \
        return static_cast<Self&>(*this);                                                                              \
    }                                                                                                                  \
    Self&& signature&&                                                                                                 \
    {                                                                                                                  \
        __VA_ARGS__;                                                                                                   \
        return std::move(static_cast<Self&>(*this));                                                                   \
    }                                                                                                                  \
    static_assert(true)

// The same two overloads, declared only: for setters whose bodies would make every file that
// includes the element's header instantiate heavy templates (listeners shared from the element
// pool). The element's .cpp defines them with GUI_SETTER_DEFINITION and the same arguments.
#define GUI_SETTER_DECLARATION(Self, signature)                                                                        \
    Self& signature&;                                                                                                  \
    Self&& signature&&;                                                                                                \
    static_assert(true)

#define GUI_SETTER_DEFINITION(Self, signature, ...)                                                                    \
    Self& Self::signature&                                                                                             \
    {                                                                                                                  \
        __VA_ARGS__;                                                                                                   \
        return *this;                                                                                                  \
    }                                                                                                                  \
    Self&& Self::signature&&                                                                                           \
    {                                                                                                                  \
        __VA_ARGS__;                                                                                                   \
        return std::move(*this);                                                                                       \
    }                                                                                                                  \
    static_assert(true)
