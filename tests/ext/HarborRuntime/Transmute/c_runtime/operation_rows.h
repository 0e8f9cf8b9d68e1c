/* The operation rows' C text by function name (the table is written at configure time). */
#ifndef TRANSMUTE_OPERATION_ROWS_H
#define TRANSMUTE_OPERATION_ROWS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct OperationRow {
    const char* name;
    void (*c_text)(uint8_t* rdram, void* ctx);
};
extern const struct OperationRow operation_rows[];
extern const size_t operation_row_count;

#ifdef __cplusplus
}
#endif

#endif
