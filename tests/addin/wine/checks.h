// Checks for the test programs that run under Wine: a failed check prints where and why and is counted;
// the program reports the count at its end.
#pragma once

#include <cstdio>
#include <string>

// Being an inline variable, this is one counter for the whole program, so checks written in
// different source files that include this header all add to the same total.
inline int g_failures = 0;

// The do/while(0) wrapper makes the macro a single statement, so it can follow an unbraced if and
// still take its semicolon; #condition prints the failed expression exactly as written in the
// source.
#define CHECK(condition)                                               \
  do {                                                                 \
    if (!(condition)) {                                                \
      ++g_failures;                                                    \
      std::printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #condition); \
    }                                                                  \
  } while (0)

// Each side is evaluated once into a std::string, so an expression with side effects runs once and
// the comparison is byte for byte; context can be anything a std::string can be built from, such
// as a literal.
#define CHECK_EQ_TEXT(actual, expected, context)                                                                      \
  do {                                                                                                                \
    const std::string a_ = (actual), e_ = (expected);                                                                 \
    if (a_ != e_) {                                                                                                   \
      ++g_failures;                                                                                                   \
      std::printf("FAIL %s:%d: %s: \"%s\" != \"%s\"\n", __FILE__, __LINE__, std::string(context).c_str(), a_.c_str(), \
                  e_.c_str());                                                                                        \
    }                                                                                                                 \
  } while (0)
