// Small text helpers of the publishing layer.
#pragma once

#include <string>

namespace API {

class MyAPIExtention {
public:
    // The text without its carriage-return characters (settings edited on Windows carry them).
    static std::string CheckCorrect(const std::string& text);
};

}  // namespace API
