// <bits/stdc++.h>, as learners' programs include it: with GCC's library it
// brings in the whole standard library at once, and online judges, where
// these exercises are practised, compile with it. The page's compiler has
// LLVM's library, which has no such header, so the page gives this one,
// which brings in what a program drawing in text may use. Left out are the
// headers that WebAssembly without threads, signals or exceptions cannot
// serve, and the few whose size would slow every compile (regular
// expressions, formatting, files and threads).
#ifndef TEXTPICTURES_BITS_STDCXX_H
#define TEXTPICTURES_BITS_STDCXX_H

// The C library.
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cuchar>
#include <cwchar>
#include <cwctype>

// Input and output.
#include <fstream>
#include <iomanip>
#include <ios>
#include <iosfwd>
#include <iostream>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>

// Containers, strings and algorithms.
#include <algorithm>
#include <array>
#include <bitset>
#include <deque>
#include <forward_list>
#include <list>
#include <map>
#include <queue>
#include <set>
#include <stack>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <valarray>
#include <vector>

// Everything else a small program may reach for.
#include <any>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <compare>
#include <complex>
#include <concepts>
#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <numbers>
#include <numeric>
#include <optional>
#include <random>
#include <ranges>
#include <ratio>
#include <source_location>
#include <span>
#include <stdexcept>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <variant>
#include <version>

#endif
