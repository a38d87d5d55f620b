# Load and save of a generated courseware against TinyXML alone on the same three files.
if(TARGET tellimor_cwdata)
  tellimor_benchmark(bench_cwdata
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CwDataBench.cpp
    LIBS tellimor_cwdata PkgConfig::TINYXML OpenSSL::Crypto)
endif()
