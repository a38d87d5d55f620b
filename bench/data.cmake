# MD4 file hash against openssl, and the XML store's printer and parser against TinyXML's own.
tellimor_benchmark(bench_data_hash SOURCES HashBench.cpp LIBS base_data)
tellimor_benchmark(bench_data_xml SOURCES XmlBench.cpp LIBS tellimor_xmlstore)
