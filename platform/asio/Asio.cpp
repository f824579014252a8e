// The compiled part of Boost.Asio (see CMakeLists.txt).
#include <boost/asio/impl/src.hpp>
