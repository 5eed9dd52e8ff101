/* The assembler part of the multi-file sample: int sample_answer(void). */
#define ANSWER 42

#ifdef __powerpc64__
	/* 64-bit ELF: the symbol names the function descriptor. */
	.section ".opd","aw"
	.align 3
	.globl sample_answer
sample_answer:
	.quad .L.sample_answer,.TOC.@tocbase,0
	.previous
	.type sample_answer,@function
.L.sample_answer:
	li 3,ANSWER
	blr
	.size sample_answer,.-.L.sample_answer
#else
	.section ".text"
	.align 2
	.globl sample_answer
	.type sample_answer,@function
sample_answer:
	li 3,ANSWER
	blr
	.size sample_answer,.-sample_answer
#endif

	/* No executable stack wanted. */
	.section .note.GNU-stack,"",@progbits
