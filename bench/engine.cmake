vrn_bench(engine vrn_engine vrn_content)
