# Nearest-point (hullgap) and non-negative least-squares (posfit) plug-ins.
add_plugin(hullgap r14 hullgap.cpp gnpp.cpp ${qp_frame})
add_plugin(posfit r14 posfit.cpp gnnls.cpp ${qp_frame})

add_own_test(test_hull_nnls ${CMAKE_SOURCE_DIR}/tests/test_hull_nnls.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/gnpp.cpp ${CMAKE_CURRENT_SOURCE_DIR}/gnnls.cpp ${qp_frame}
             ${CMAKE_SOURCE_DIR}/host/args.cpp)
add_dependencies(test_hull_nnls hullgap_own posfit_own)
