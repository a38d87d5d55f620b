# The MP3 export engines on a generated 10-minute courseware, beside ffmpeg piped into lame.
if(TARGET tellimor_export_engine AND TARGET tellimor_export_tonecw)
  tellimor_benchmark(bench_export
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportBench.cpp
    LIBS tellimor_export_engine tellimor_export_tonecw)
  if(TARGET bench_export)
    target_compile_options(bench_export PRIVATE ${TELLIMOR_WARNINGS})
    target_compile_definitions(bench_export PRIVATE TELLIMOR_APP_DIR="${TELLIMOR_APP_DIR}")
    add_dependencies(bench_export Audio Zemlin lame_enc Norvel Pellory)
  endif()
endif()
