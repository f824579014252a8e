// The compiled part of Boost.Beast (see CMakeLists.txt).
#include <boost/beast/src.hpp>
