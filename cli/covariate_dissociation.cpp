/*
 * Runs the dissociation of two tasks with covariates. It loads the control sample over both tasks
 * and the covariates, fits each task's covariate model and the residual correlation between the
 * tasks, then passes Write_patient_table a table description and two callbacks that build each
 * patient's row. The callbacks hold rows and model by reference, so both must stay alive until the
 * table is written.
 */
#include "covariate_dissociation.h"

#include "covariate_dissociation_rows.h"
#include "table_members.h"

namespace cli {

int Run_covariate_dissociation(const Covariate_dissociation_options& options, std::ostream& out, std::ostream& err,
                               const Environment& env)
{
    // Index 0 is X and index 1 is Y in Fit_task and Residual_correlation below, so any other
    // number of names leaves those indexes without meaning.
    if (options.rows.tasks.size() != 2) throw Command_error("--tasks: two task names are needed (X,Y)");
    const Covariate_controls controls = Load_covariate_controls(options.source, options.rows.tasks, options.rows.covariates, err);
    analysis::Two_task_model model;
    model.x = Fit_task(controls, 0);
    model.y = Fit_task(controls, 1);
    try {
        model.residual_r = analysis::Residual_correlation(controls.summary, 0, 1, controls.covariate_indexes);
    } catch (const analysis::ECovariate_model_error& e) {
        // The prefix tells the user the fault lies in the control sample, not in a patient's row.
        throw Command_error(std::string("the control sample: ") + e.what());
    }

    series::Covariate_dissociation_options rows = options.rows;
    Patient_table table;
    table.patients = options.patients;
    table.names = options.patient_columns.variables;
    table.id = options.patient_columns.id;
    table.decimal = options.source.decimal;
    table.columns = {series::Covariate_dissociation_columns(rows.extras.has_value()),
                     series::Covariate_dissociation_json_members(rows, model.x.n)};
    table.format = options.format;
    table.output = options.output;
    analysis::Draw_count draw_count;
    // Draws are counted only with the extras. The row options and the table share one counter,
    // which lives on this frame for the whole write.
    if (rows.extras) {
        rows.extras->count = &draw_count;
        table.draws = &draw_count;
    }
    series::Row_cells_of cells;
    cells.computed = [&](const std::string& id, const analysis::Vector& values) {
        return series::Covariate_dissociation_row(id, rows, model, values);
    };
    cells.failed = [&](const std::string& id, const std::string& error) {
        return series::Covariate_dissociation_failed_row(id, rows, error);
    };
    return Write_patient_table(table, cells, out, err, env);
}

} // namespace cli
