/*
** Our number configuration for Lua 5.1: numbers are 32-bit ints.
**
** The build copies Debian's src/luaconf.h next to this file as "luaconf_base.h" and puts this
** file in its place, so every Lua source and every user of "lua.h" sees the same number type.
**
** Arithmetic wraps (computed in unsigned, so it is never signed overflow). Division and modulo
** round towards minus infinity, so a == (a / b) * b + a % b holds for every sign: 7 / 2 == 3,
** -7 / 2 == -4, -7 % 3 == 2, 7 % -3 == -2. A zero divisor is a script error; INT_MIN / -1 wraps
** to INT_MIN and INT_MIN % -1 is 0.
*/
#ifndef KV_LUACONF_H
#define KV_LUACONF_H

#include "luaconf_base.h"

#include <limits.h>
#include <stdlib.h>

#undef LUA_NUMBER_DOUBLE
#undef LUA_NUMBER
#undef LUAI_UACNUMBER
#undef LUA_NUMBER_SCAN
#undef LUA_NUMBER_FMT
#undef lua_number2str
#undef LUAI_MAXNUMBER2STR
#undef lua_str2number
#undef lua_number2int
#undef lua_number2integer

#define LUA_NUMBER int
#define LUAI_UACNUMBER int
#define LUA_NUMBER_SCAN "%d"
#define LUA_NUMBER_FMT "%d"
#define lua_number2str(s, n) sprintf((s), LUA_NUMBER_FMT, (n))
#define LUAI_MAXNUMBER2STR 16 /* "-2147483648" and the terminator */
/* Out-of-range literals keep their low 32 bits, as hexadecimal ones (0xFF00FF00) do. */
#define lua_str2number(s, p) ((int)(unsigned int)(unsigned long)strtol((s), (p), 10))
#define lua_number2int(i, n) ((i) = (int)(n))
#define lua_number2integer(i, n) ((i) = (lua_Integer)(n))

#if defined(LUA_CORE)

static inline int kv_lua_add(int a, int b) { return (int)((unsigned int)a + (unsigned int)b); }
static inline int kv_lua_sub(int a, int b) { return (int)((unsigned int)a - (unsigned int)b); }
static inline int kv_lua_mul(int a, int b) { return (int)((unsigned int)a * (unsigned int)b); }
static inline int kv_lua_unm(int a) { return (int)(0u - (unsigned int)a); }

/* b != 0 */
static inline int kv_lua_div(int a, int b) {
  if (b == -1) return kv_lua_unm(a);
  int q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}

/* b != 0 */
static inline int kv_lua_mod(int a, int b) {
  if (b == -1) return 0;
  int r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

/* A negative exponent gives the integer part of 1 / a^-b (0 also for a == 0). */
static inline int kv_lua_pow(int a, int b) {
  if (b < 0) {
    if (a == 1) return 1;
    if (a == -1) return (b & 1) ? -1 : 1;
    return 0;
  }
  unsigned int base = (unsigned int)a, result = 1u;
  for (unsigned int e = (unsigned int)b; e != 0; e >>= 1) {
    if (e & 1u) result *= base;
    base *= base;
  }
  return (int)result;
}

#undef luai_numadd
#undef luai_numsub
#undef luai_nummul
#undef luai_numdiv
#undef luai_nummod
#undef luai_numpow
#undef luai_numunm
#undef luai_numisnan

#define luai_numadd(a, b) kv_lua_add((a), (b))
#define luai_numsub(a, b) kv_lua_sub((a), (b))
#define luai_nummul(a, b) kv_lua_mul((a), (b))
#define luai_numpow(a, b) kv_lua_pow((a), (b))
#define luai_numunm(a) kv_lua_unm(a)
#define luai_numisnan(a) 0

#if defined(lcode_c)
/* Constant folding never folds a zero divisor. */
#define luai_numdiv(a, b) kv_lua_div((a), (b))
#define luai_nummod(a, b) kv_lua_mod((a), (b))
#elif defined(lvm_c)
/*
** The interpreter loop keeps the current instruction in a local `pc` that is only stored in
** L->savedpc before a call that may raise; store it here too so the error names the right line.
** Arith() has no `pc` of its own and sees this null one: its caller has already stored it.
*/
static const unsigned int *const pc = 0;
#define kv_lua_divisor(b, what)                                                     \
  ((b) != 0 ? (b)                                                                   \
            : (pc ? (void)(L->savedpc = pc) : (void)0,                              \
               luaG_runerror(L, "attempt to perform " what " by zero"), 1))
#define luai_numdiv(a, b) kv_lua_div((a), kv_lua_divisor((b), "division"))
#define luai_nummod(a, b) kv_lua_mod((a), kv_lua_divisor((b), "modulo"))
#endif

#endif /* LUA_CORE */

#if defined(lmathlib_c) || defined(loslib_c)
/* These libraries compute in double; bring each result into range before it becomes a number
** (math.huge is INT_MAX, a NaN is 0). */
static inline int kv_lua_from_double(double d) {
  if (d != d) return 0;
  if (d >= (double)INT_MAX) return INT_MAX;
  if (d <= (double)INT_MIN) return INT_MIN;
  return (int)d;
}
#define lua_pushnumber(L, n) (lua_pushnumber)((L), kv_lua_from_double(n))
#endif

#endif /* KV_LUACONF_H */
