/*
 * Moves values between typed fields and RemoteBox, and turns boxes into text. A RemoteMember knows
 * its field only as an untyped pointer, so Type decides each cast in Get and Set and must match
 * the real field; RemoteMembers::Add derives both from the same argument.
 */
#include "api/remoteconfig/RemoteMembers.h"

#include <cstdio>
#include <cstdlib>

namespace API::RemoteConfig {

RemoteBox RemoteMember::Get() const {
    switch (Type) {
        case RemoteValueType::Bool:
            return *static_cast<const bool*>(Field);
        case RemoteValueType::Int:
            return *static_cast<const int*>(Field);
        case RemoteValueType::Float:
            return *static_cast<const float*>(Field);
        case RemoteValueType::String:
            break;
    }
    return *static_cast<const std::string*>(Field);
}

bool RemoteMember::Set(const RemoteBox& value) const {
    // Types are not converted: an int box offered to a float member leaves the field untouched.
    if (TypeOf(value) != Type) return false;
    switch (Type) {
        case RemoteValueType::Bool:
            *static_cast<bool*>(Field) = std::get<bool>(value);
            break;
        case RemoteValueType::Int:
            *static_cast<int*>(Field) = std::get<int>(value);
            break;
        case RemoteValueType::Float:
            *static_cast<float*>(Field) = std::get<float>(value);
            break;
        case RemoteValueType::String:
            *static_cast<std::string*>(Field) = std::get<std::string>(value);
            break;
    }
    return true;
}

RemoteValueType TypeOf(const RemoteBox& value) {
    // The numbers follow the order of the alternatives in RemoteBox, so reordering the variant
    // means changing these cases too.
    switch (value.index()) {
        case 0:
            return RemoteValueType::Bool;
        case 1:
            return RemoteValueType::Int;
        case 2:
            return RemoteValueType::Float;
        default:
            return RemoteValueType::String;
    }
}

std::string FloatText(float value) {
    char buf[48];
    // Tries more digits until the text reads back as the same float: 1.5f gives "2" at one digit,
    // which fails, then "1.5" at two. Nine digits are enough for any finite float; NaN equals
    // nothing, so it runs through all nine.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string BoxText(const RemoteBox& value) {
    switch (TypeOf(value)) {
        case RemoteValueType::Bool:
            return std::get<bool>(value) ? "True" : "False";
        case RemoteValueType::Int:
            return std::to_string(std::get<int>(value));
        case RemoteValueType::Float:
            return FloatText(std::get<float>(value));
        case RemoteValueType::String:
            break;
    }
    return std::get<std::string>(value);
}

}  // namespace API::RemoteConfig
