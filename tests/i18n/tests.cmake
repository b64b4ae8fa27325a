ls_test_suite(i18n_tests
  tests/i18n/LanguageTableTest.cpp
  tests/i18n/LanguageSwitchTest.cpp
  tests/i18n/ComposedTextTest.cpp
)
