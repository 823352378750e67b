# Peer libraries the benchmarks measure the engine against.
find_package(pugixml REQUIRED)
if(TARGET bench_xml)
  target_link_libraries(bench_xml PRIVATE pugixml::pugixml)
endif()
