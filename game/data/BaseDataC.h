// Inspector group labels of the game's own records (the same as the toolkit's); an authoring aid
// with no role at run time.
#pragma once

struct BaseDataC {
    static constexpr const char* NameGroup = "Infors/Name";
    static constexpr const char* IDGroup = "Infors/ID";
    static constexpr const char* DescriptionGroup = "Infors/Description";
    static constexpr const char* InforsGroup = "Infors";
};
