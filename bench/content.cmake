vrn_bench(content vrn_content vrn_engine vrn_formats)
