#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// A problem in a content file (scene, template, map, atlas, controller). The message names the
// file and the object so a level designer can find it; loaders catch it, log it and go on.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace eng
