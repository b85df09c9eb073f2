# SVM dual QP plug-ins: boxqp, simplexqp, pairstep.
set(svm_qp_dir ${CMAKE_CURRENT_SOURCE_DIR})
add_plugin(boxqp r13 ${svm_qp_dir}/boxqp.cpp ${svm_qp_dir}/qpbsvm.cpp ${qp_frame})
add_plugin(simplexqp r13 ${svm_qp_dir}/simplexqp.cpp ${svm_qp_dir}/qpssvm.cpp ${qp_frame})
add_plugin(pairstep r13 ${svm_qp_dir}/pairstep.cpp ${svm_qp_dir}/gsmo.cpp ${qp_frame})

add_own_test(test_svm_qp ${CMAKE_SOURCE_DIR}/tests/test_svm_qp.cpp ${svm_qp_dir}/qpbsvm.cpp
             ${svm_qp_dir}/qpssvm.cpp ${svm_qp_dir}/gsmo.cpp ${qp_frame}
             ${CMAKE_SOURCE_DIR}/host/args.cpp ${CMAKE_SOURCE_DIR}/host/machine.cpp)
add_dependencies(test_svm_qp boxqp_own simplexqp_own pairstep_own)
