// Reading a text that must hold one figure, for the figure text's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "figure_text.h"

namespace figcalc::testing_support {

// The one figure of `text`; the test fails with the reader's message where there is none.
inline FigureRecord ReadOne(const std::string& text) {
    auto result = ReadFigureText(text);
    if (const auto* error = std::get_if<FigureTextError>(&result)) {
        ADD_FAILURE() << error->Message();
        return {};
    }
    return std::get<FigureRecord>(result);
}

}  // namespace figcalc::testing_support
