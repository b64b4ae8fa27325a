# Posting to web services in the background, and signing what is posted. The desktop build uses
# libcurl and OpenSSL; the browser and phone builds have neither and answer with errors.
target_sources(ls_platform PRIVATE
  src/platform/net/Crypto.cpp
  src/platform/net/DisplayName.cpp
  src/platform/net/HttpPoster.cpp
)
if(NOT EMSCRIPTEN AND NOT ANDROID)
  find_package(CURL REQUIRED)
  find_package(OpenSSL REQUIRED)
  target_link_libraries(ls_platform PRIVATE CURL::libcurl OpenSSL::Crypto)
  target_compile_definitions(ls_platform PRIVATE LS_HAVE_CURL LS_HAVE_OPENSSL)
endif()
