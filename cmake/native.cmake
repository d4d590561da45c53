# Native build: the portable core with the recording fakes, unit tests, benchmarks, fuzzers.
option(ZEPLAR_SANITIZE "Build the unit tests with AddressSanitizer and UBSan" ON)
option(ZEPLAR_BENCH "Build the benchmarks" ON)
option(ZEPLAR_FUZZ "Build the fuzz targets (needs clang)" OFF)

if(ZEPLAR_SANITIZE)
    set(ZEPLAR_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_compile_options(zeplar_core PRIVATE ${ZEPLAR_SAN_FLAGS})
endif()

enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB ZEPLAR_FAKES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fakes/*.cpp)
file(GLOB ZEPLAR_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_library(zeplar_fakes OBJECT ${ZEPLAR_FAKES})
target_include_directories(zeplar_fakes PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
# The updater's fake hashes with OpenSSL, so tests can hold the core against a known SHA-256.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(zeplar_fakes PUBLIC OpenSSL::Crypto)
target_compile_options(zeplar_fakes PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_SAN_FLAGS})

add_executable(unit_tests ${ZEPLAR_UNIT_TESTS})
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(unit_tests PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_SAN_FLAGS})
target_link_libraries(unit_tests PRIVATE zeplar_core zeplar_fakes GTest::gtest_main)

# Reference decoders and encoders that judge the export's files (tests and benchmarks only).
find_package(PNG REQUIRED)
find_library(ZEPLAR_TURBOJPEG turbojpeg REQUIRED)
find_path(ZEPLAR_TURBOJPEG_INCLUDE turbojpeg.h REQUIRED)
add_library(zeplar_reference_codecs INTERFACE)
target_include_directories(zeplar_reference_codecs SYSTEM INTERFACE ${ZEPLAR_TURBOJPEG_INCLUDE})
target_link_libraries(zeplar_reference_codecs INTERFACE PNG::PNG ${ZEPLAR_TURBOJPEG})
target_link_libraries(unit_tests PRIVATE zeplar_reference_codecs)
target_link_options(unit_tests PRIVATE ${ZEPLAR_SAN_FLAGS})
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)

if(ZEPLAR_BENCH)
    find_package(benchmark QUIET)
    file(GLOB ZEPLAR_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
    if(benchmark_FOUND AND ZEPLAR_BENCH_SOURCES)
        # The benchmarks link the core with the fakes like the tests, but unsanitised and
        # optimised: configure a separate build with ZEPLAR_SANITIZE=OFF for real figures.
        add_executable(zeplar_bench ${ZEPLAR_BENCH_SOURCES})
        target_include_directories(zeplar_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
        target_compile_options(zeplar_bench PRIVATE ${ZEPLAR_WARNINGS} ${ZEPLAR_SAN_FLAGS})
        target_link_libraries(zeplar_bench PRIVATE zeplar_core zeplar_fakes
            zeplar_reference_codecs benchmark::benchmark_main)
        target_link_options(zeplar_bench PRIVATE ${ZEPLAR_SAN_FLAGS})
    endif()
endif()

include(cmake/fuzz.cmake OPTIONAL)
