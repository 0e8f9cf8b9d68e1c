# Writes the bytes of INPUT as a C++ array SYMBOL (with SYMBOLSize) in namespace NAMESPACE.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
     "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nalignas(4) const unsigned char ${SYMBOL}[] = {\n    ${bytes}\n};\nconst size_t ${SYMBOL}Size = ${size};\n\n} // namespace ${NAMESPACE}\n")
