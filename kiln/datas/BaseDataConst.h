// Inspector group labels of the content records; an authoring aid with no role at run time.
#pragma once

namespace KilnExtension {

struct BaseDataConst {
    static constexpr const char* NameGroup = "Infors/Name";
    static constexpr const char* IDGroup = "Infors/ID";
    static constexpr const char* DescriptionGroup = "Infors/Description";
    static constexpr const char* InforsGroup = "Infors";
};

}  // namespace KilnExtension

using BaseDataConst = KilnExtension::BaseDataConst;
