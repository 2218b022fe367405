#pragma once
// The GoogleTest side of the test support.

#include <gtest/gtest.h>

#include "utility/testsupport/testsupport.h"

// Ends the test when the outside program is missing: skipped on a
// developer's machine, failed under CI (which installs everything from
// scripts/deps, so a skip there would hide a missing install step).
// Only for test bodies and functions returning void.
#define REQUIRE_PROGRAM(name)                                                  \
  do {                                                                         \
    const std::string required_program_(name);                                 \
    if (!::testsupport::have_program(required_program_)) {                     \
      if (::testsupport::under_ci())                                           \
        FAIL() << required_program_ << " is not installed (see scripts/deps)"; \
      else                                                                     \
        GTEST_SKIP() << required_program_ << " is not installed";              \
    }                                                                          \
  } while (0)

// For a test that mounts a file system of its own (small_tmpfs): where
// this process may not mount, the test is run again in a namespace of its
// own, and its outcome is this one's. Skipped on a developer's machine
// where no such namespace can be made, failed under CI. Only for test
// bodies.
#define REQUIRE_OWN_MOUNTS()                                                                       \
  do {                                                                                             \
    if (!::testsupport::can_mount()) {                                                             \
      const ::testing::TestInfo& own_mounts_test_ =                                                \
          *::testing::UnitTest::GetInstance()->current_test_info();                                \
      std::string own_mounts_output_;                                                              \
      const int own_mounts_status_ = ::testsupport::rerun_with_own_mounts(                         \
          std::string(own_mounts_test_.test_suite_name()) + "." + own_mounts_test_.name(),         \
          own_mounts_output_);                                                                     \
      if (own_mounts_status_ == 0 && own_mounts_output_.find("[  SKIPPED ]") != std::string::npos) \
        GTEST_SKIP() << own_mounts_output_;                                                        \
      if (own_mounts_status_ == 0) return;                                                         \
      if (own_mounts_status_ > 0) FAIL() << "in a namespace of its own:\n" << own_mounts_output_;  \
      if (::testsupport::under_ci())                                                               \
        FAIL() << "no namespace of its own can be made here:\n" << own_mounts_output_;             \
      GTEST_SKIP() << "needs root, or a namespace of its own:\n" << own_mounts_output_;            \
    }                                                                                              \
  } while (0)

// Ends the test when the exfat_disk could not be mounted: skipped, with
// why, only where there is no FUSE at all; failed otherwise.
// Only for test bodies and functions returning void.
#define REQUIRE_EXFAT(disk)                                                   \
  do {                                                                        \
    if (!(disk).ok()) {                                                       \
      if ((disk).fuse()) FAIL() << (disk).why();                              \
      GTEST_SKIP() << (disk).why();                                           \
    }                                                                         \
  } while (0)
